// Reelkiln's Win32 window: a real window under Wine (scripts/test-windows.sh gives it an Xvfb),
// driven from inside the test as a user would, making real videos of small frames.
#include "reelkiln/win32/Win32ReelkilnWindow.h"

#include "RecordingOpener.h"
#include "RunOfFrames.h"
#include "base/PathText.h"
#include "base/win32/Utf16Text.h"
#include "reelkiln/PathKeepingText.h"
#include "reelkiln/win32/Win32DetailsLog.h"
#include "reelkiln/win32/Win32ProgressWindow.h"
#include "support/TemporaryFolder.h"
#include "windowparts/win32/GdiHandles.h"
#include "windowparts/win32/SelectedObject.h"
#include "windowparts/win32/Win32MessageLoop.h"
#include "windowparts/win32/WindowDc.h"

#include <chrono>
#include <commctrl.h>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace quintarn::reelkiln {
namespace {

using namespace std::chrono_literals;
using Control = ReelkilnControl;

// Reads a control's text as UTF-8. The buffer holds one extra wide character for the terminator
// GetWindowTextW writes, then is cut to the count it returns, so no trailing null remains.
std::string textOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return utf8FromUtf16(text);
}

bool isShown(HWND control)
{
    // WS_VISIBLE is the control's own flag, so a control counts as shown even while its parent is
    // hidden; IsWindowVisible would also look at the parents.
    return (::GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

class Win32ReelkilnWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // canShow is asked of a throwaway program window. Without a display every test stops here
        // with one clear message.
        if (!Win32ProgressWindow(opener).canShow()) {
            FAIL() << "No window can be shown: these tests need a display (run them through "
                      "scripts/test-windows.sh, which gives Wine an Xvfb)";
        }
    }

    Win32ReelkilnWindow& open(const EncodingSettings& settings)
    {
        // The window is kept in the fixture so the helpers below can reach its handle and
        // controls; a second open replaces the first window.
        window = std::make_unique<Win32ReelkilnWindow>(settings, opener);
        window->start();
        return *window;
    }

    // Runs the window's messages until `condition` holds or `limit` has passed; whether it held.
    bool runMessagesUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 60s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            // nullptr is passed when no window has been opened yet.
            Win32MessageLoop::runPending(window ? window->handle() : nullptr);
        }
        return true;
    }

    HWND control(Control which) const { return window->controlHandle(which); }
    std::string text(Control which) const { return textOf(control(which)); }
    int progressValue() const
    {
        return static_cast<int>(::SendMessageW(control(Control::Progress), PBM_GETPOS, 0, 0));
    }
    int progressMaximum() const
    {
        // With FALSE, PBM_GETRANGE returns the high limit of the range, that is, the maximum.
        return static_cast<int>(::SendMessageW(control(Control::Progress), PBM_GETRANGE, FALSE, 0));
    }
    SIZE windowSize() const
    {
        RECT outer = {};
        ::GetWindowRect(window->handle(), &outer);
        // The outer rectangle includes the frame, so any growth of the whole window shows up in
        // this size.
        return {outer.right - outer.left, outer.bottom - outer.top};
    }
    // A click on the button, as the user's.
    void click(Control button)
    {
        ::SendMessageW(control(button), BM_CLICK, 0, 0);
        // SendMessageW delivers BM_CLICK at once. Running the pending messages afterwards lets the
        // window handle whatever the click posted.
        Win32MessageLoop::runPending(window->handle());
    }

    // Every shown button shows on the screen as it paints itself alone: nothing drawn over it
    // (a control that lay over it for a moment and left its pixels) covers any of it.
    void expectButtonsShowWhole(const char* state)
    {
        SCOPED_TRACE(state);
        // Pending layout and paint work is run, and UpdateWindow then paints at once, so the
        // screen copy reflects the current state.
        Win32MessageLoop::runPending(window->handle());
        ::UpdateWindow(window->handle());
        // Steps through the enum values from PlayButton to CloseButton, so the buttons must stay
        // one contiguous run in ReelkilnControl.
        for (int index = static_cast<int>(Control::PlayButton);
             index <= static_cast<int>(Control::CloseButton); ++index) {
            HWND button = control(static_cast<Control>(index));
            if (!isShown(button)) {
                continue;
            }
            RECT place = {};
            ::GetWindowRect(button, &place);
            const int width = place.right - place.left;
            const int height = place.bottom - place.top;
            ::MapWindowPoints(HWND_DESKTOP, window->handle(), reinterpret_cast<POINT*>(&place), 2);
            // shown is what the screen holds at the button's place, drawn over or not.
            const std::vector<std::uint32_t> shown = pixelsOf(width, height, [&](HDC into) {
                const WindowDc screen(window->handle());
                ::BitBlt(into, 0, 0, width, height, screen.get(), place.left, place.top, SRCCOPY);
            });
            // alone is the button rendered by itself through WM_PRINT, with its frame and erased
            // background.
            const std::vector<std::uint32_t> alone = pixelsOf(width, height, [&](HDC into) {
                ::SendMessageW(button, WM_PRINT, reinterpret_cast<WPARAM>(into),
                               PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
            });
            std::size_t differing = 0;
            int firstRow = -1;
            for (std::size_t at = 0; at < shown.size(); ++at) {
                if (shown[at] != alone[at]) {
                    // Only the row of the first differing pixel is kept, as its index divided by
                    // width. For example, pixel 250 of a 100-wide button lies in row 2.
                    firstRow = firstRow < 0 ? static_cast<int>(at) / width : firstRow;
                    ++differing;
                }
            }
            EXPECT_EQ(differing, 0u) << "button " << index << " is covered from row " << firstRow << " of "
                                     << height;
        }
    }
    // The pixels (0xRRGGBB, rows from the top) that `paint` draws into a bitmap of this size.
    static std::vector<std::uint32_t> pixelsOf(int width, int height, const std::function<void(HDC)>& paint)
    {
        // A DC for the whole screen, used only to make a compatible bitmap and memory DC.
        const WindowDc screen(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        // CreateDIBSection exposes the pixels through bits. At 32 bits with BI_RGB, each pixel is
        // one uint32.
        const UniqueBitmap bitmap(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        const UniqueMemoryDc memory(::CreateCompatibleDC(screen.get()));
        if (!bitmap || !memory) {
            ADD_FAILURE() << "no bitmap for the pixels";
            return {};
        }
        {
            // The bitmap is selected only while painting. The scope deselects it before the bits
            // are read, and GdiFlush makes sure queued drawing has reached them.
            const SelectedObject selected(memory.get(), bitmap.get());
            paint(memory.get());
            ::GdiFlush();
        }
        const auto* first = static_cast<const std::uint32_t*>(bits);
        std::vector<std::uint32_t> pixels(first, first + static_cast<std::size_t>(width) * height);
        for (std::uint32_t& pixel : pixels) {
            // Only the colour is compared, so the unused top byte is cleared.
            pixel &= 0xFFFFFF;
        }
        return pixels;
    }

    // Every shown control lies inside the client area, and none covers another.
    void expectControlsSideBySide()
    {
        RECT client = {};
        ::GetClientRect(window->handle(), &client);
        std::vector<std::pair<Control, RECT>> shown;
        // Starts at index 0, so every control up to CloseButton is checked, not only the buttons.
        for (int index = 0; index <= static_cast<int>(Control::CloseButton); ++index) {
            const auto which = static_cast<Control>(index);
            if (!isShown(control(which))) {
                continue;
            }
            RECT place = {};
            ::GetWindowRect(control(which), &place);
            ::MapWindowPoints(HWND_DESKTOP, window->handle(), reinterpret_cast<POINT*>(&place), 2);
            // Each control needs positive width and height and must lie within the client
            // rectangle, whose left and top are always 0.
            EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.right <= client.right &&
                        place.bottom <= client.bottom && place.right > place.left && place.bottom > place.top)
                << "control " << index << " lies outside the window";
            for (const auto& [other, otherPlace] : shown) {
                RECT overlap = {};
                // IntersectRect reports only a real overlap. Rectangles that just touch at an edge
                // do not count, because right and bottom are exclusive.
                EXPECT_FALSE(::IntersectRect(&overlap, &place, &otherPlace))
                    << "controls " << static_cast<int>(other) << " and " << index << " overlap";
            }
            shown.emplace_back(which, place);
        }
    }

    quintarn::testing::TemporaryFolder folder;
    // Declared after folder, so the folder exists when the frames are written into it.
    testing::RunOfFrames frames{folder.path()};
    RecordingOpener opener;
    // Declared last, so the window is destroyed first, before the opener it was given and the
    // folder its files are in.
    std::unique_ptr<Win32ReelkilnWindow> window;
};

TEST_F(Win32ReelkilnWindowTest, ShowsProgressToTheEndThenTheSavedVideoToPlay)
{
    // Twelve frames; the title and the Cancel label are checked while the run is still working.
    Win32ReelkilnWindow& shown = open(frames.settingsFor(12));
    EXPECT_EQ(textOf(shown.handle()), "Reelkiln: making the latest run's video");
    EXPECT_NE(text(Control::Purpose).find("Quintarn"), std::string::npos);
    EXPECT_TRUE(::IsWindowVisible(shown.handle()));
    EXPECT_FALSE(::IsWindowEnabled(control(Control::PlayButton)));
    EXPECT_EQ(text(Control::CloseButton), "Cancel");
    expectControlsSideBySide();

    // Runs messages until the logic stops working, within the default 60 s.
    ASSERT_TRUE(runMessagesUntil([&] { return !shown.logic().working(); }));
    EXPECT_EQ(shown.logic().exitCode(), 0);
    EXPECT_EQ(textOf(shown.handle()), "Reelkiln: the latest run's video");
    EXPECT_EQ(text(Control::Headline), "Video saved");
    EXPECT_EQ(progressMaximum(), 12);
    // At the end the bar is full: value 12 of maximum 12.
    EXPECT_EQ(progressValue(), 12);
    const std::filesystem::path video = pathFromUtf8(text(Control::VideoPath));
    EXPECT_EQ(video.parent_path(), folder.path() / "Videos");
    EXPECT_TRUE(std::filesystem::exists(video)) << video;
    EXPECT_TRUE(isShown(control(Control::VideoPath)));
    // The time-left label is hidden once nothing is left to do.
    EXPECT_FALSE(isShown(control(Control::TimeLeft)));
    EXPECT_NE(shown.details().text().find("Using 12 frames, TimeLapse_001.BMP to TimeLapse_012.BMP"),
              std::string::npos)
        << shown.details().text();
    EXPECT_EQ(text(Control::CloseButton), "Close");
    EXPECT_TRUE(isShown(control(Control::SmoothButton)));
    expectControlsSideBySide();
    expectButtonsShowWhole("finished");

    click(Control::PlayButton);
    click(Control::ShowFolderButton);
    EXPECT_EQ(opener.opened, (std::vector<std::filesystem::path>{video, folder.path() / "Videos"}));

    // The desktop that cannot open it: said in red words, with the path to copy.
    opener.answer = "Windows has no program for this kind of file";
    // With an answer set, the Play click must show the error sentence and the field holding the
    // path to copy.
    click(Control::PlayButton);
    EXPECT_TRUE(isShown(control(Control::Error)));
    EXPECT_EQ(text(Control::Error),
              "No program to play videos is set up on this desktop. To open it another way, copy its path:");
    EXPECT_TRUE(isShown(control(Control::UnopenedPath)));
    EXPECT_EQ(pathFromUtf8(text(Control::UnopenedPath)), video);
    expectControlsSideBySide();
    expectButtonsShowWhole("failed Play video with the path field");
    // The same words again need no more room than they took.
    const SIZE afterFirstFailure = windowSize();
    // A second failure with the same words must leave the outer size exactly as it was after the
    // first.
    click(Control::PlayButton);
    EXPECT_EQ(windowSize().cx, afterFirstFailure.cx);
    EXPECT_EQ(windowSize().cy, afterFirstFailure.cy);

    // Closed afterwards: the video stays, and so does its exit code.
    ::SendMessageW(shown.handle(), WM_CLOSE, 0, 0);
    // WM_CLOSE after the run only closes the window: the exit code stays 0 and the video remains.
    EXPECT_TRUE(shown.closed());
    EXPECT_FALSE(::IsWindowVisible(shown.handle()));
    EXPECT_EQ(shown.logic().exitCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(video));
}

TEST_F(Win32ReelkilnWindowTest, SaysWhatWentWrongInItsPlace)
{
    const EncodingSettings settings = frames.settingsFor(0);
    Win32ReelkilnWindow& shown = open(settings);
    ASSERT_TRUE(runMessagesUntil([&] { return !shown.logic().working(); }));
    // Zero frames give exit code 3 and hide the progress bar.
    EXPECT_EQ(shown.logic().exitCode(), 3);
    EXPECT_EQ(text(Control::Headline), "No video made");
    EXPECT_EQ(text(Control::Error),
              "No frames found in " + utf8FromPath(settings.inputFolder) + ": TimeLapse_001.BMP is missing");
    EXPECT_FALSE(isShown(control(Control::Progress)));
    EXPECT_FALSE(::IsWindowEnabled(control(Control::PlayButton)));
    EXPECT_EQ(::GetFocus(), control(Control::CloseButton));
    expectControlsSideBySide();
    expectButtonsShowWhole("failure");
}

// Cancel pressed, Escape and the window closed while the video is made: each stops the work,
// leaves no file behind, ends the window and gives the exit code of a cancelled video.
class Win32ReelkilnWindowStopTest : public Win32ReelkilnWindowTest,
                                    public ::testing::WithParamInterface<const char*> {};

TEST_P(Win32ReelkilnWindowStopTest, LeavesNothingBehind)
{
    Win32ReelkilnWindow& shown = open(frames.slowSettings());
    // In the middle: the unfinished file holds frames. Each frame's new texts (headline, time
    // left) lay the window out again without growing it: the size it opened at holds.
    const SIZE opened = windowSize();
    std::vector<SIZE> sizesWhileWorking;
    // The outer size is recorded at every turn until five frames show, up to 120 s, so a resize
    // during any frame's update is caught.
    ASSERT_TRUE(runMessagesUntil(
        [&] {
            sizesWhileWorking.push_back(windowSize());
            return progressValue() >= 5 || !shown.logic().working();
        },
        120s))
        << "no progress";
    // The run must still be working here, or the stop below would have nothing to stop.
    ASSERT_TRUE(shown.logic().working());
    for (const SIZE& size : sizesWhileWorking) {
        ASSERT_TRUE(size.cx == opened.cx && size.cy == opened.cy)
            << size.cx << " x " << size.cy << " while working, opened at " << opened.cx << " x " << opened.cy;
    }
    ASSERT_EQ(frames.videoNames().size(), 1u) << "the unfinished file";
    EXPECT_EQ(progressMaximum(), testing::RunOfFrames::slowFrameCount);
    EXPECT_NE(text(Control::Headline).find("Encoding frame "), std::string::npos);
    expectControlsSideBySide();
    expectButtonsShowWhole("working");

    const std::string way = GetParam();
    // Each way is posted, not sent, so runMessagesUntil's loop handles it like user input. The
    // escape case focuses the close button and posts a key down and a key up with a repeat count
    // of one. systemClose posts the command the title bar menu sends.
    if (way == "cancelButton") {
        ::PostMessageW(control(Control::CloseButton), BM_CLICK, 0, 0);
    } else if (way == "escape") {
        ::SetFocus(control(Control::CloseButton));
        ::PostMessageW(control(Control::CloseButton), WM_KEYDOWN, VK_ESCAPE, 1);
        ::PostMessageW(control(Control::CloseButton), WM_KEYUP, VK_ESCAPE, 0xC0000001);
    } else {
        ::PostMessageW(shown.handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    // closed() turns true once the window has ended. By then the work must have stopped and the
    // partial file must be gone.
    ASSERT_TRUE(runMessagesUntil([&] { return shown.closed(); }));

    EXPECT_FALSE(::IsWindowVisible(shown.handle()));
    EXPECT_FALSE(shown.logic().working());
    EXPECT_EQ(shown.logic().exitCode(), 130);
    EXPECT_TRUE(frames.videoNames().empty()) << ::testing::PrintToString(frames.videoNames());
}

// Three ways, each its own instance of LeavesNothingBehind.
INSTANTIATE_TEST_SUITE_P(Ways, Win32ReelkilnWindowStopTest,
                         ::testing::Values("cancelButton", "escape", "systemClose"));

// As Reelkiln.exe runs it: a close from another thread (Ctrl+C, the console closing) in the
// middle of the video cancels it.
TEST_F(Win32ReelkilnWindowTest, TheProgramsWindowClosedFromAnotherThreadLeavesNothing)
{
    const EncodingSettings settings = frames.slowSettings();
    // The window as the program runs it: run returns the exit code once the window has ended.
    Win32ProgressWindow programWindow(opener);
    // The closer waits, up to 120 s, for the unfinished file to appear, then closes the window
    // from outside its thread. The jthread is declared after programWindow, so it is asked to stop
    // and joined before programWindow is destroyed.
    std::jthread closer([&](std::stop_token stop) {
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (!stop.stop_requested() && frames.videoNames().empty() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_FALSE(frames.videoNames().empty()) << "no unfinished file while encoding";
        programWindow.closeFromAnyThread();
    });
    EXPECT_EQ(programWindow.run(settings), 130);
    EXPECT_TRUE(frames.videoNames().empty()) << ::testing::PrintToString(frames.videoNames());
}

TEST_F(Win32ReelkilnWindowTest, TheLogWrapsAtSpacesNeverInsideAPathAndCopiesAsGiven)
{
    // The window is made but not started; only its log is used.
    window = std::make_unique<Win32ReelkilnWindow>(frames.settingsFor(0), opener);
    // The spaces inside the path are the break points a plain edit box would use.
    const std::string path = "C:\\Users\\me\\quintarn run\\with a rather long\\folder name\\Images";
    const std::string line = "from " + path + " (3 frames)";
    Win32DetailsLog& log = window->details();
    HWND box = log.handle();
    log.keepPathsWhole({path});
    log.appendLine(line);
    // Wider than the path, narrower than "from " and the path: only a break inside the path could
    // keep "from" on the same line as the start of it.
    const auto widthOf = [box](const std::string& text) {
        const WindowDc dc(box);
        const SelectedObject font(dc.get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(box, WM_GETFONT, 0, 0)));
        const std::wstring wide = utf16FromUtf8(text);
        SIZE extent = {};
        ::GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &extent);
        return static_cast<int>(extent.cx);
    };
    ::SetWindowPos(box, nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER);
    RECT text = {};
    ::SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    // At 400 px, what the text rectangle lacks is taken by borders and margins. The final width
    // adds to that the midpoint between the path's width and the width of "from " plus the path.
    // For example, 300 and 330 give 315, so the path fits on one line but not after "from ".
    const int around = 400 - (text.right - text.left);
    ::SetWindowPos(box, nullptr, 0, 0, around + (widthOf(path) + widthOf("from " + path)) / 2, 200,
                   SWP_NOMOVE | SWP_NOZORDER);

    const int lines = static_cast<int>(::SendMessageW(box, EM_GETLINECOUNT, 0, 0));
    ASSERT_GE(lines, 2) << "the line is wider than the log";
    // 5 is the length of "from ", so the second line starts exactly at the path.
    EXPECT_EQ(::SendMessageW(box, EM_LINEINDEX, 1, 0), 5) << "the path starts the second line, whole";
    // The box holds the shown form with its joiners, so break indexes are positions in this text.
    const std::wstring shown = utf16FromUtf8(PathKeepingText::withPathsKeptWhole(line, {path}));
    const std::size_t pathStart = line.find(path);
    for (int i = 1; i < lines; ++i) {
        const auto breakAt = static_cast<std::size_t>(::SendMessageW(box, EM_LINEINDEX, i, 0));
        const std::string before = utf8FromUtf16(shown.substr(0, breakAt));
        EXPECT_TRUE(before.ends_with(' ')) << "broken after \"" << before << "\"";
        // givenForm maps the shown prefix back to the given characters, so its size compares with
        // pathStart, which is measured in the given line.
        const std::size_t given = PathKeepingText::givenForm(before).size();
        EXPECT_TRUE(given <= pathStart || given >= pathStart + path.size())
            << "broken inside the path after \"" << before << "\"";
    }
    // text() gives the line as given, not its shown form, followed by a newline.
    EXPECT_EQ(log.text(), line + "\n");

    // Copied as given: plain spaces, as the path is written.
    ::SendMessageW(box, EM_SETSEL, 0, -1);
    ::SendMessageW(box, WM_COPY, 0, 0);
    // EM_SETSEL from 0 to -1 selects everything, and WM_COPY puts it on the clipboard.
    ASSERT_TRUE(::OpenClipboard(box));
    HANDLE copied = ::GetClipboardData(CF_UNICODETEXT);
    std::wstring clipboard;
    if (copied != nullptr) {
        // The clipboard still owns the handle; it is locked only long enough to copy the text out.
        clipboard = static_cast<const wchar_t*>(::GlobalLock(copied));
        ::GlobalUnlock(copied);
    }
    ::CloseClipboard();
    // The copied text is the given line with plain spaces and no joiners.
    EXPECT_EQ(utf8FromUtf16(clipboard), line);
}

}  // namespace
}  // namespace quintarn::reelkiln

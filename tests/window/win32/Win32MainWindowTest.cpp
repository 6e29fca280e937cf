// The Win32 main window: a real window under Wine, built from the controls table, passing the
// user's pointer, clicks and keys on to the logic and keeping the rules of every view.

#include "Win32WindowTestRig.h"
#include "WindowViewContract.h"
#include "face/MainWindowControls.h"
#include "window/win32/Win32ArtPictures.h"
#include "windowparts/win32/SelectedObject.h"
#include "windowparts/win32/WindowDc.h"

#include <gtest/gtest.h>
#include <thread>

namespace quintarn::testing {
namespace {

class Win32MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!canShowWindows()) {
            FAIL() << "No window can be shown: these tests need a display (run them through "
                      "scripts/test-windows.sh, which gives Wine an Xvfb)";
        }
    }

    Win32WindowTestRig rig;
};

TEST_F(Win32MainWindowTest, KeepsTheRulesOfEveryView)
{
    Win32MainWindow& window = rig.build();
    checkFreshViewMatchesTheControlsTable(window);
    checkWindowViewContract(window);
}

TEST_F(Win32MainWindowTest, IsAFixedWindowPaintedWithTheSkinAndTheTablesFonts)
{
    Win32MainWindow& window = rig.open();
    EXPECT_EQ(window.clientSize(), MainWindowControls::kClientSize);
    const LONG style = ::GetWindowLongW(window.handle(), GWL_STYLE);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0) << "can be minimized";
    EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0) << "can be neither maximized nor resized";
    wchar_t title[64] = {};
    ::GetWindowTextW(window.handle(), title, 64);
    EXPECT_STREQ(title, L"Quintarn (250 Edition)");
    // The program's own icon, large and small, from its window class.
    for (const int kind : {GCLP_HICON, GCLP_HICONSM}) {
        const auto icon = reinterpret_cast<HICON>(::GetClassLongPtrW(window.handle(), kind));
        ICONINFO parts = {};
        ASSERT_TRUE(icon != nullptr && ::GetIconInfo(icon, &parts)) << kind;
        const UniqueBitmap colours(parts.hbmColor);
        const UniqueBitmap mask(parts.hbmMask);
        BITMAP size = {};
        ::GetObjectW(colours.get(), sizeof size, &size);
        EXPECT_EQ(size.bmWidth, ::GetSystemMetrics(kind == GCLP_HICON ? SM_CXICON : SM_CXSMICON));
    }

    // The skin unscaled at the client area's top-left corner, where no control lies.
    const UniqueBitmap skin = Win32ArtPictures::load(art::Picture::Skin);
    const WindowDc screen(nullptr);
    const UniqueMemoryDc skinDc(::CreateCompatibleDC(screen.get()));
    const SelectedObject selected(skinDc.get(), skin.get());
    for (const POINT at : {POINT{400, 50}, POINT{20, 110}, POINT{75, 560}, POINT{799, 599}}) {
        const COLORREF painted = ::GetPixel(skinDc.get(), at.x, at.y);
        const std::uint32_t expected = (std::uint32_t{GetRValue(painted)} << 16) |
                                       (std::uint32_t{GetGValue(painted)} << 8) | GetBValue(painted);
        EXPECT_EQ(rig.pixelAt(at.x, at.y), expected) << at.x << ", " << at.y;
    }

    // The face's captions in "Arial" 9 points bold (12 pixels at 96 dots per inch).
    LOGFONTW font = {};
    ::GetObjectW(
        reinterpret_cast<HFONT>(::SendMessageW(window.controlHandle(ControlId::Label2), WM_GETFONT, 0, 0)),
        sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, L"Arial");
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfHeight, -12);
}

TEST_F(Win32MainWindowTest, ButtonsLightUnderThePointerAndOnlyALitOneClicks)
{
    Win32MainWindow& window = rig.open();
    struct Move {
        int x;
        int y;
        std::vector<std::string> lit;
        const char* what;
    };
    const Move moves[] = {
        {7, 200, {}, "on Start's left edge line"},
        {8, 200, {"Command1"}, "just inside Start"},
        {40, 200, {"Command1"}, "over the lit Start, which takes the move itself"},
        {60, 265, {}, "over the run status caption, which lets the pointer through to the window"},
        {94, 355, {"Command3"}, "just inside Increase"},
        {400, 300, {"Command3"}, "into the live picture straight from the lit button"},
        {600, 40, {}, "over the title band"},
        {70, 139, {"cmdSaveDIB"}, "over the save image button"},
    };
    for (const Move& move : moves) {
        rig.movePointerTo(move.x, move.y);
        EXPECT_EQ(rig.litButtons(), move.lit) << move.what;
    }

    // A click where Stop is painted but not lit goes to the window's surface: nothing happens.
    rig.movePointerTo(600, 40);
    rig.clickAt(100, 200);
    EXPECT_TRUE(rig.shell.requests().empty());
    EXPECT_EQ(window.text(ControlId::Label2), "Timer Stopped");

    // Start, lit, starts a run: frame 1 at once.
    rig.movePointerTo(40, 200);
    rig.clickAt(40, 200);
    EXPECT_EQ(rig.control.savedFramePaths().size(), 1u);
    EXPECT_EQ(window.text(ControlId::Label2), "Working...");
    EXPECT_EQ(window.text(ControlId::Label1), "2");

    // Stop, lit, ends it and starts the companion.
    rig.movePointerTo(110, 200);
    rig.clickAt(110, 200);
    EXPECT_EQ(window.text(ControlId::Label2), "Timer Stopped");
    ASSERT_EQ(rig.shell.requests().size(), 1u);

    // The about caption opens the credits box.
    rig.clickAt(20, 580);
    ASSERT_EQ(rig.messages.requests().size(), 1u);
    EXPECT_EQ(rig.messages.requests()[0].text, MainWindowLogic::creditsText());
}

TEST_F(Win32MainWindowTest, TheKeyboardGoesThroughTheShownDeviceControlsInTabOrder)
{
    rig.control.setDrivers(std::vector<std::string>{"Webcam", "Test Pattern"}, 0);
    Win32MainWindow& window = rig.open();
    ::SetForegroundWindow(window.handle());
    ::SetFocus(window.handle());
    rig.runPendingMessages();

    std::vector<ControlId> expected;
    for (const ControlId control : MainWindowControls::tabOrder()) {
        if (window.isShown(control) && ::IsWindowEnabled(window.controlHandle(control))) {
            expected.push_back(control);
        }
    }
    ASSERT_FALSE(expected.empty());
    std::vector<ControlId> visited;
    for (std::size_t step = 0; step < expected.size(); ++step) {
        const auto focused = Win32MainWindow::controlOfId(::GetDlgCtrlID(::GetFocus()));
        ASSERT_TRUE(focused.has_value()) << "the focus is on no control at step " << step;
        visited.push_back(*focused);
        rig.pressKey(VK_TAB);
    }
    EXPECT_EQ(visited, expected);

    // Down on the closed driver list chooses the next driver, as a click on it would.
    ::SetFocus(window.controlHandle(ControlId::cbDriver));
    rig.control.clearCalls();
    rig.pressKey(VK_DOWN);
    EXPECT_EQ(window.listSelection(ControlId::cbDriver), 1);
    EXPECT_EQ(rig.control.callsOf("setDriverIndex"), std::vector<std::string>{"setDriverIndex 1"});
}

TEST_F(Win32MainWindowTest, ShowsThePicturesOfAStreamingThreadInItsArea)
{
    Win32MainWindow& window = rig.open();
    const PixelRect area = window.place(ControlId::ezVidCap1);
    const int middleX = area.left + area.width / 2;
    const int middleY = area.top + area.height / 2;
    const std::uint32_t placeholder = rig.pixelAt(middleX, middleY);

    // A red picture of the area's size, B, G, R, X bytes, from another thread.
    auto picture = std::make_shared<PreviewImage>();
    picture->width = area.width;
    picture->height = area.height;
    picture->strideBytes = area.width * 4;
    picture->pixels.resize(static_cast<std::size_t>(picture->strideBytes) *
                           static_cast<std::size_t>(area.height));
    for (std::size_t pixel = 0; pixel < picture->pixels.size(); pixel += 4) {
        picture->pixels[pixel + 2] = 0xFF;
    }
    std::thread streaming([&] { rig.control.previewSink()->presentFrame(picture); });
    streaming.join();
    EXPECT_TRUE(rig.runMessagesUntil([&] { return rig.pixelAt(middleX, middleY) == 0xFF0000; }))
        << "the picture never showed; the area shows " << std::hex << rig.pixelAt(middleX, middleY)
        << " where the placeholder was " << placeholder;
    // The field's margin around a picture is painted plain.
    const PixelRect& field = MainWindowControls::kPictureField;
    EXPECT_EQ(rig.pixelAt(field.left - 2, field.top + 40), art::kFieldColourRgb);

    // The device gone: the placeholder shows again.
    rig.control.previewSink()->presentFrame(nullptr);
    EXPECT_TRUE(rig.runMessagesUntil([&] { return rig.pixelAt(middleX, middleY) == placeholder; }));
}

struct EndRequest {
    const char* name;
    UINT message;
    WPARAM wParam;
};

// The window's close button, and the end of the user's session (logoff, shutdown: Windows ends
// the process soon after WM_ENDSESSION returns) end the program alike.
class Win32MainWindowEndTest : public Win32MainWindowTest,
                               public ::testing::WithParamInterface<EndRequest> {};

TEST_P(Win32MainWindowEndTest, EndsTheLoopAtOnceAndStartsNothing)
{
    Win32MainWindow& window = rig.open();
    rig.movePointerTo(40, 200);
    rig.clickAt(40, 200);  // a run in progress
    ASSERT_EQ(window.text(ControlId::Label2), "Working...");
    rig.control.clearCalls();

    ::PostMessageW(window.handle(), GetParam().message, GetParam().wParam, 0);
    EXPECT_EQ(window.runUntilClosed(), 0);
    EXPECT_FALSE(::IsWindowVisible(window.handle()));
    EXPECT_TRUE(rig.shell.requests().empty()) << "no companion after a close";
    EXPECT_EQ(rig.control.calls(), std::vector<std::string>{"StopCapture"})
        << "nothing but a capture is ended";
}

INSTANTIATE_TEST_SUITE_P(Requests, Win32MainWindowEndTest,
                         ::testing::Values(EndRequest{"Close", WM_CLOSE, 0},
                                           EndRequest{"SessionEnds", WM_ENDSESSION, TRUE}),
                         [](const ::testing::TestParamInfo<EndRequest>& request) {
                             return request.param.name;
                         });

}  // namespace
}  // namespace quintarn::testing

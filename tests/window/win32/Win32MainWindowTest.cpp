// The Win32 main window: a real window under Wine, built from the controls table, passing the
// user's pointer, clicks and keys on to the logic and keeping the rules of every view.

#include "Win32WindowTestRig.h"
#include "WindowViewContract.h"
#include "base/win32/Utf16Text.h"
#include "face/MainWindowControls.h"
#include "window/win32/Win32ArtPictures.h"
#include "windowparts/win32/SelectedObject.h"
#include "windowparts/win32/WindowDc.h"

#include <gtest/gtest.h>
#include <thread>

namespace quintarn::testing {
namespace {

// The font a control was given (WM_SETFONT), as it was asked for of the system.
LOGFONTW fontAskedFor(HWND control)
{
    LOGFONTW font = {};
    const auto handle = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    EXPECT_NE(handle, nullptr) << "the control has no font of its own";
    if (handle != nullptr) {
        EXPECT_EQ(::GetObjectW(handle, sizeof font, &font), static_cast<int>(sizeof font));
    }
    return font;
}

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
    const LOGFONTW font = fontAskedFor(window.controlHandle(ControlId::Label2));
    EXPECT_STREQ(font.lfFaceName, L"Arial");
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfHeight, -12);
}

// Wine draws its substitute for a bold Arial in regular strokes, so the pixels cannot show a lost
// bold: each control's font is checked as it was asked for instead, against the controls table.
TEST_F(Win32MainWindowTest, EveryControlAsksForTheFontTheTableGivesIt)
{
    Win32MainWindow& window = rig.open();
    const WindowDc screen(nullptr);
    const int pixelsPerInch = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    bool sawBold = false;
    for (const ControlDesign& design : MainWindowControls::all()) {
        HWND control = window.controlHandle(design.id);
        if (control == nullptr || design.kind == ControlKind::Panel ||
            design.kind == ControlKind::CaptureArea || design.kind == ControlKind::PictureButton ||
            design.kind == ControlKind::Hotspot) {
            continue;  // no words of its own
        }
        const LOGFONTW font = fontAskedFor(control);
        if (design.font.family == nullptr) {
            // The system's message font, as its own dialogs write.
            EXPECT_STREQ(font.lfFaceName, metrics.lfMessageFont.lfFaceName) << design.name;
            EXPECT_EQ(font.lfWeight, FW_NORMAL) << design.name;
            continue;
        }
        sawBold = sawBold || design.font.bold;
        EXPECT_EQ(utf8FromUtf16(font.lfFaceName), design.font.family) << design.name;
        EXPECT_EQ(font.lfWeight, design.font.bold ? FW_BOLD : FW_NORMAL) << design.name;
        EXPECT_EQ(font.lfHeight, -::MulDiv(design.font.points, pixelsPerInch, 72)) << design.name;
    }
    EXPECT_TRUE(sawBold) << "the table names no bold caption to check";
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
        {400, 300, {}, "into the live picture straight from the lit button"},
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
    EXPECT_EQ(rig.messages.requests()[0].text,
              MainWindowLogic::creditsText(rig.control.CaptureLibraryCredit()));
}

TEST_F(Win32MainWindowTest, ALitFaceGoesDarkWhereverThePointerGoesOffItsButton)
{
    Win32MainWindow& window = rig.open();
    const struct {
        POINT onButton;
        POINT then;  // client position; off the window where outside 800 x 600
        const char* what;
    } paths[] = {
        {{110, 200}, {300, 300}, "Stop onto the live picture"},
        {{120, 370}, {160, 370}, "Increase onto the live picture"},
        {{70, 520}, {75, 583}, "Source onto the credits hotspot"},
        {{10, 200}, {-20, 200}, "Start off the window's left side"},
        {{70, 530}, {70, 700}, "Source off the window's bottom"},
    };
    for (const auto& path : paths) {
        rig.movePointerTo(400, 50);
        rig.movePointerTo(path.onButton.x, path.onButton.y);
        ASSERT_EQ(rig.litButtons().size(), 1u) << path.what;
        POINT onScreen = path.then;
        ::ClientToScreen(window.handle(), &onScreen);
        ::SetCursorPos(onScreen.x, onScreen.y);
        // What the system sends as the pointer goes there: the lit button's WM_MOUSELEAVE, then a
        // move to whatever is under it now.
        EXPECT_TRUE(rig.runMessagesUntil([&] { return rig.litButtons().empty(); }, std::chrono::seconds(2)))
            << path.what;
    }
}

TEST_F(Win32MainWindowTest, AfterADialogTheFaceIsLitOnlyIfThePointerIsOnItsButton)
{
    const struct {
        POINT during;
        std::vector<std::string> lit;
        const char* what;
    } cases[] = {
        {{400, 300}, {}, "went to the live picture"},
        {{400, 50}, {}, "went to the bare surface"},
        {{40, 200}, {"Command1"}, "went to Start"},
        {{70, 500}, {"cmdSourceDlg"}, "stayed on Source"},
    };
    for (const auto& row : cases) {
        rig.control.setCapabilities(FakeCapabilities{true, true, false, false});
        Win32MainWindow& window = rig.open();
        // A modal dialog disables its owner while it is open; the pointer goes elsewhere meanwhile.
        rig.control.setCallHook("ShowSourceDialog", [&](const std::string&) {
            ::EnableWindow(window.handle(), FALSE);
            rig.runPendingMessages();
            POINT onScreen = row.during;
            ::ClientToScreen(window.handle(), &onScreen);
            ::SetCursorPos(onScreen.x, onScreen.y);
            ::EnableWindow(window.handle(), TRUE);
        });
        rig.movePointerTo(70, 500);
        ASSERT_EQ(rig.litButtons(), std::vector<std::string>{"cmdSourceDlg"});
        rig.clickAt(70, 500);
        ASSERT_EQ(rig.control.callsOf("ShowSourceDialog").size(), 1u) << row.what;
        rig.runPendingMessages();
        EXPECT_EQ(rig.litButtons(), row.lit) << row.what;
    }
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

// The device list lies below the client area, out of sight: ReadMe.txt tells the way to it, eight
// presses of Tab from the window as it opens, then Down for the next camera.
TEST_F(Win32MainWindowTest, TheReadMesWayToTheNextCameraHolds)
{
    rig.control.setDrivers(std::vector<std::string>{"Webcam", "Test Pattern"}, 0);
    // The Display button is there, as the Media Foundation control offers it for any connected device.
    rig.control.setCapabilities({.displayDialog = true});
    Win32MainWindow& window = rig.open();
    ::SetForegroundWindow(window.handle());
    ::SetFocus(window.handle());  // as the window is activated
    rig.runPendingMessages();
    int presses = 0;
    std::string visited;
    while (presses < 30 &&
           Win32MainWindow::controlOfId(::GetDlgCtrlID(::GetFocus())) != ControlId::cbDriver) {
        const auto focused = Win32MainWindow::controlOfId(::GetDlgCtrlID(::GetFocus()));
        visited += std::to_string(focused ? static_cast<int>(*focused) : -1) + " ";
        rig.pressKey(VK_TAB);
        ++presses;
    }
    EXPECT_EQ(presses, 8) << "visited " << visited;
    rig.control.clearCalls();
    rig.pressKey(VK_DOWN);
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

/*
 * Checks Win32MessageBox against the real system box by letting a DialogRobot answer it. Each test
 * builds the robot and its step before calling show, and the robot's timer then fires inside the
 * box's modal loop, where the step reads the box and closes it. A step returns false while no box
 * is found, so it waits for one. After show returns, each test checks that the robot finished
 * without timing out, then compares what the step saw.
 */
#include "adapters/win32/Win32MessageBox.h"

#include "DialogRobot.h"
#include "adapters/win32/Win32TimerFacility.h"
#include "base/win32/UniqueWindow.h"
#include "base/win32/Utf16Text.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace quintarn::testing {
namespace {

// The real MessageBoxW, answered by a robot; needs a display (scripts/test-windows.sh runs the
// tests in an Xvfb of their own).
class Win32MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a display, show could never be answered, so every test in the fixture fails here
        // at once.
        if (!DialogRobot::canShowWindows()) {
            FAIL() << "No window can be shown: these tests need a display (run them through "
                      "scripts/test-windows.sh, which gives Wine an Xvfb)";
        }
    }

    Win32MessageBox boxes;
};

// The ways a user can close the box. Each must give the answer listed in its case.
enum class UserAction { PressOk, PressCancel, PressEscape, CloseWindow };

// what labels the case in SCOPED_TRACE, and answer is what show must return.
struct BoxCase {
    const char* what;
    MessageBoxRequest request;
    UserAction action;
    MessageAnswer answer;
};

TEST_F(Win32MessageBoxTest, ShowsTheRequestAndAnswersAsTheUserClosedIt)
{
    const std::string failure =
        "Cannot write C:\\Zeitraffer – Café\\Images\\TimeLapse_001.BMP: Access is denied";
    const std::string question = "Pre-roll \"Quintarn\" & start? 時間";
    const BoxCase cases[] = {
        {"information, OK",
         {failure, "Quintarn (250 Edition)", MessageIcon::Information, MessageButtons::Ok},
         UserAction::PressOk,
         MessageAnswer::Ok},
        {"question, OK",
         {question, "Quintarn (250 Edition)", MessageIcon::None, MessageButtons::OkCancel},
         UserAction::PressOk,
         MessageAnswer::Ok},
        {"question, Cancel",
         {question, "Quintarn (250 Edition)", MessageIcon::None, MessageButtons::OkCancel},
         UserAction::PressCancel,
         MessageAnswer::Cancel},
        {"question, Escape",
         {question, "Quintarn (250 Edition)", MessageIcon::None, MessageButtons::OkCancel},
         UserAction::PressEscape,
         MessageAnswer::Cancel},
        {"question, closed",
         {question, "Quintarn (250 Edition)", MessageIcon::None, MessageButtons::OkCancel},
         UserAction::CloseWindow,
         MessageAnswer::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring caption;
        std::wstring text;
        bool icon = false;
        bool okButton = false;
        bool cancelButton = false;
        // Built inside the loop, so each case's robot is destroyed before the next one is made,
        // since only one may exist on a thread at a time.
        DialogRobot robot;
        // The texts, icon and buttons are read before the box is closed, while it still exists.
        robot.then([&](HWND box) {
            if (box == nullptr) {
                return false;
            }
            caption = DialogRobot::textOf(box);
            text = DialogRobot::controlText(box, 0xFFFF);  // the message's own control
            icon = DialogRobot::showsIcon(box);
            okButton = ::GetDlgItem(box, IDOK) != nullptr;
            cancelButton = ::GetDlgItem(box, IDCANCEL) != nullptr;
            switch (c.action) {
            case UserAction::PressOk:
                DialogRobot::press(box, IDOK);
                break;
            case UserAction::PressCancel:
                DialogRobot::press(box, IDCANCEL);
                break;
            case UserAction::PressEscape: {
                // To the control with the focus, as the keyboard sends it; the box's loop turns it
                // into Cancel.
                const HWND focus = ::GetFocus() != nullptr ? ::GetFocus() : box;
                ::PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0);
                ::PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0);
                break;
            }
            // Acts as the title bar's close button would. A box with OK and Cancel answers Cancel
            // to it.
            case UserAction::CloseWindow:
                ::PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            }
            return true;
        });

        // show blocks until the box closes, and the robot's step runs inside that wait.
        EXPECT_EQ(boxes.show(c.request), c.answer);
        EXPECT_TRUE(robot.finished());
        EXPECT_FALSE(robot.timedOut());
        EXPECT_EQ(caption, utf16FromUtf8(c.request.title));
        EXPECT_EQ(text, utf16FromUtf8(c.request.text));
        // Only Information shows an icon; MessageIcon::None shows none.
        EXPECT_EQ(icon, c.request.icon == MessageIcon::Information);
        EXPECT_TRUE(okButton);
        // OK is always present; Cancel appears only with OkCancel.
        EXPECT_EQ(cancelButton, c.request.buttons == MessageButtons::OkCancel);
    }
}

TEST_F(Win32MessageBoxTest, IsModalToTheActiveWindow)
{
    // A visible top-level window, made active so that the box has an active window to take as its
    // owner.
    const UniqueWindow window(::CreateWindowExW(0, L"STATIC", L"Quintarn (250 Edition)", WS_OVERLAPPEDWINDOW,
                                                0, 0, 200, 100, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                                nullptr));
    ASSERT_NE(window, nullptr);
    ::ShowWindow(window.get(), SW_SHOWNORMAL);
    ::SetForegroundWindow(window.get());
    ::SetActiveWindow(window.get());
    // Without this, the owner check below would prove nothing.
    ASSERT_EQ(::GetActiveWindow(), window.get());

    HWND owner = nullptr;
    bool windowEnabledWhileOpen = true;
    DialogRobot robot;
    robot.then([&](HWND box) {
        if (box == nullptr) {
            return false;
        }
        owner = ::GetWindow(box, GW_OWNER);
        // Read while the box is open, when its owner must be disabled.
        windowEnabledWhileOpen = ::IsWindowEnabled(window.get()) != FALSE;
        DialogRobot::press(box, IDOK);
        return true;
    });
    boxes.show({"Frame saved", "Quintarn (250 Edition)", MessageIcon::Information, MessageButtons::Ok});
    EXPECT_TRUE(robot.finished());
    EXPECT_EQ(owner, window.get());
    EXPECT_FALSE(windowEnabledWhileOpen);
    // The owner is enabled again once the box has closed.
    EXPECT_TRUE(::IsWindowEnabled(window.get()));
}

// A failed save's box stays open while the run goes on: the timers tick inside its loop.
TEST_F(Win32MessageBoxTest, TimersTickWhileTheBoxIsOpen)
{
    // Ticks every 30 ms on this thread, so ticks that fall due while the box is open run inside
    // its loop.
    Win32TimerFacility facility;
    int ticks = 0;
    auto timer = facility.createTimer([&ticks] { ++ticks; });
    timer->setInterval(30);
    timer->setEnabled(true);
    int ticksWhenPressed = 0;
    DialogRobot robot;
    robot.then([&](HWND box) {
        // Returning false keeps the step current, so it is tried again every 20 ms until three
        // ticks have come. The robot's 20 s limit bounds the wait.
        if (box == nullptr || ticks < 3) {
            return false;
        }
        ticksWhenPressed = ticks;
        DialogRobot::press(box, IDOK);
        return true;
    });
    boxes.show(
        {"Cannot write frame 17", "Quintarn (250 Edition)", MessageIcon::Information, MessageButtons::Ok});
    EXPECT_TRUE(robot.finished());
    // At least three ticks were counted before the box was closed.
    EXPECT_GE(ticksWhenPressed, 3);
}

}  // namespace
}  // namespace quintarn::testing

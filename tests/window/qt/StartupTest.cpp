// The window after Form_Load, with no, one and three capture drivers.

#include "WindowTestRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>

namespace quintarn::testing {
namespace {

// One row of the startup table: the drivers the fake control reports, the index it is connected to
// (-1 with none), the combo box entries and selection expected, and whether the "No Video Capture
// Device!" box must appear.
struct StartupCase {
    const char* name;
    std::vector<std::string> drivers;
    int connected;
    std::vector<std::string> expectedEntries;
    int expectedSelection;
    bool expectsNoDeviceBox;
};

// The case's name: without it CTest names the case by the parameter's bytes, pointers that differ
// from build to build.
void PrintTo(const StartupCase& c, std::ostream* out)
{
    *out << c.name;
}

// Has no state of its own: each test gets its row through GetParam from the instantiation below.
class StartupTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupTest, FaceListBoxesAndTimersAfterStartUp)
{
    const StartupCase& c = GetParam();
    WindowTestRig rig;
    rig.control.setDrivers(c.drivers, c.connected);
    // Set before the window opens so that the status string label can be compared afterwards; with
    // three drivers it reads "Ready: 3 device(s)".
    rig.control.setInfoText("Ready: " + std::to_string(c.drivers.size()) + " device(s)");
    // Written by the message box hook at the moment the box is open, so it records whether the
    // window was already visible under the box, not afterwards.
    bool windowShownUnderBox = false;
    rig.messages.setWhileOpen(
        [&](const MessageBoxRequest&) { windowShownUnderBox = rig.window().isVisible(); });

    // Opening runs the whole startup, so everything checked below is the state right after it,
    // with no further events sent.
    frmCapTest& window = rig.open();

    // The face reads "1" "/250", "5" " Secs", "Timer Stopped"; the interval index is "0".
    EXPECT_EQ(rig.label("Label1")->text(), "1");
    EXPECT_EQ(rig.label("Label7")->text(), "/250");
    EXPECT_EQ(rig.label("Label4")->text(), "5");
    EXPECT_EQ(rig.label("Label5")->text(), " Secs");
    EXPECT_EQ(rig.label("Label2")->text(), "Timer Stopped");
    // Label6 holds the interval's index, not text shown on the face; it starts at "0" to match the
    // " Secs" unit of Label5.
    EXPECT_EQ(rig.label("Label6")->text(), "0");
    EXPECT_TRUE(rig.litButtons().empty());

    // All sixty timers off.
    EXPECT_EQ(rig.clock.armedTimerCount(), 0);
    // Each engine timer is checked one by one as well as the clock's armed count, so a timer left
    // enabled but never armed still fails, and the message names it.
    for (int number = 1; number <= TimeLapseEngine::kTimerCount; ++number) {
        EXPECT_FALSE(window.engine().timer(number).isEnabled()) << "Timer" << number;
    }

    auto* cbDriver = rig.child<QComboBox>("cbDriver");
    std::vector<std::string> entries;
    for (int i = 0; i < cbDriver->count(); ++i) {
        entries.push_back(cbDriver->itemText(i).toStdString());
    }
    EXPECT_EQ(entries, c.expectedEntries);
    EXPECT_EQ(cbDriver->currentIndex(), c.expectedSelection);

    // Only the empty driver list expects a box, and then exactly one; every other row expects no
    // request at all.
    if (c.expectsNoDeviceBox) {
        ASSERT_EQ(rig.messages.requests().size(), 1u);
        const MessageBoxRequest& box = rig.messages.requests()[0];
        EXPECT_EQ(box.text, "No Video Capture Device!");
        EXPECT_EQ(box.title, "Quintarn (250 Edition)");
        EXPECT_EQ(box.icon, MessageIcon::Information);
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
        EXPECT_TRUE(windowShownUnderBox) << "the box must come over the window already shown";
    } else {
        EXPECT_TRUE(rig.messages.requests().empty());
    }
    // The capture and compression buttons follow the driver count alone: enabled with one or more
    // drivers, disabled with none, whichever driver is connected.
    const bool anyDriver = !c.drivers.empty();
    EXPECT_EQ(rig.child<QPushButton>("cmdCapture")->isEnabled(), anyDriver);
    EXPECT_EQ(rig.child<QPushButton>("cmdCompDlg")->isEnabled(), anyDriver);

    EXPECT_EQ(rig.label("lblStatusCode")->text(), "Status Panel");
    EXPECT_EQ(rig.label("lblStatusString")->text().toStdString(),
              "Ready: " + std::to_string(c.drivers.size()) + " device(s)");
    EXPECT_EQ(rig.child<QLineEdit>("txtWidth")->text(), "640");
    EXPECT_EQ(rig.child<QLineEdit>("txtHeight")->text(), "480");
    EXPECT_TRUE(window.isVisible());
    // Reading the settings into the boxes writes none of them back.
    for (const auto& call : rig.control.calls()) {
        // rfind with position 0 matches only at the start, so it returns 0 exactly when the call's
        // name begins with "set"; any such call fails and is printed.
        EXPECT_NE(call.rfind("set", 0), 0u) << call;
    }
}

// The third argument names each instance by the row's name field, giving None, One and
// ThreeConnectedToTheLast as stable test names.
INSTANTIATE_TEST_SUITE_P(Drivers, StartupTest,
                         ::testing::Values(StartupCase{"None", {}, -1, {"<none>"}, 0, true},
                                           StartupCase{"One", {"Webcam"}, 0, {"Webcam"}, 0, false},
                                           StartupCase{"ThreeConnectedToTheLast",
                                                       {"Webcam", "Capture card", "Test Pattern"},
                                                       2,
                                                       {"Webcam", "Capture card", "Test Pattern"},
                                                       2,
                                                       false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MainWindow, IsTheFixedSkinnedWindowWithEveryControlInPlace)
{
    WindowTestRig rig;
    frmCapTest& window = rig.open();
    EXPECT_EQ(window.objectName(), "frmCapTest");
    EXPECT_EQ(window.windowTitle(), "Quintarn (250 Edition)");
    // Equal minimum and maximum sizes keep the window fixed at 800 x 600, which the absent
    // maximize button matches.
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_EQ(window.minimumSize(), QSize(800, 600));
    EXPECT_EQ(window.maximumSize(), QSize(800, 600));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(255, 255, 255));
    // Centring is checked as the difference between the two opposite margins, allowing 1 pixel for
    // odd remainders: on a screen spanning x 0..1919 a frame 802 wide at left 559 ends at 1360,
    // leaving 559 on each side.
    const QRect screen = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    // Centred wherever the frame fits the screen (the offscreen screen is only 800 pixels wide).
    if (frame.width() <= screen.width()) {
        EXPECT_LE(std::abs(frame.left() - screen.left() - (screen.right() - frame.right())), 1);
    }
    ASSERT_LE(frame.height(), screen.height());
    EXPECT_LE(std::abs(frame.top() - screen.top() - (screen.bottom() - frame.bottom())), 1);

    // Expected place of one named control: its geometry relative to its parent and whether it is
    // meant to be shown.
    struct Place {
        const char* name;
        QRect geometry;
        bool shown;
    };
    const Place places[] = {{"cmdSaveDIB", {47, 115, 47, 48}, false},
                            {"Command1", {7, 172, 63, 63}, false},
                            {"Command2", {77, 172, 63, 63}, false},
                            {"Command4", {18, 354, 36, 36}, false},
                            {"Command3", {93, 354, 36, 36}, false},
                            {"cmdFormatDlg", {9, 429, 126, 48}, false},
                            {"cmdSourceDlg", {9, 489, 126, 48}, false},
                            {"Label2", {52, 258, 90, 20}, true},
                            {"Label1", {75, 288, 30, 16}, true},
                            {"Label7", {105, 288, 35, 16}, true},
                            {"Label4", {61, 322, 25, 16}, true},
                            {"Label5", {86, 322, 35, 16}, true},
                            {"Label3", {6, 573, 138, 20}, true},
                            {"cmdSaveAs", {539, 601, 82, 20}, false},
                            {"chkPreview", {286, 609, 91, 16}, false},
                            {"cbDriver", {8, 613, 142, 21}, true},
                            {"cmdCapture", {167, 620, 82, 78}, false},
                            {"chkAutoSize", {413, 622, 109, 16}, true},
                            {"chkFrameCallback", {540, 624, 128, 16}, false},
                            {"cmdCompDlg", {253, 632, 100, 30}, false},
                            {"chkStretch", {12, 639, 109, 16}, true},
                            {"chkPreRoll", {541, 644, 204, 16}, false},
                            {"chkAudio", {428, 649, 88, 16}, false},
                            {"cmdWidth", {11, 658, 63, 20}, true},
                            {"txtWidth", {74, 659, 41, 19}, true},
                            {"chkUserConfirm", {542, 664, 256, 16}, false},
                            {"Label6", {137, 664, 13, 20}, false},
                            {"cmdDisplayDlg", {337, 668, 100, 30}, true},
                            {"cmdAudioDlg", {250, 669, 82, 31}, false},
                            {"cmdHeight", {10, 679, 63, 20}, true},
                            {"txtHeight", {73, 680, 41, 19}, true},
                            {"chkCenter", {450, 685, 109, 16}, true},
                            {"ezVidCap1", {149, 110, 640, 480}, true},
                            {"picStatus", {0, 600, 800, 0}, false}};
    // The lookup is asserted non-null before its geometry is read, so a missing control stops the
    // test with its name instead of dereferencing null.
    for (const Place& place : places) {
        const auto* control = rig.child<QWidget>(place.name);
        ASSERT_NE(control, nullptr) << place.name;
        EXPECT_EQ(control->geometry(), place.geometry) << place.name;
        // isHidden reads the control's own hidden flag, so this checks what startup set on each
        // control regardless of whether its parent is shown.
        EXPECT_EQ(!control->isHidden(), place.shown) << place.name;
    }

    // Only the horizontal part is compared: the mask drops any vertical alignment flags the labels
    // carry.
    const std::pair<const char*, Qt::Alignment> alignments[] = {{"Label2", Qt::AlignLeft},
                                                                {"Label1", Qt::AlignRight},
                                                                {"Label7", Qt::AlignLeft},
                                                                {"Label4", Qt::AlignRight},
                                                                {"Label5", Qt::AlignLeft}};
    for (const auto& [name, alignment] : alignments) {
        EXPECT_EQ(rig.label(name)->alignment() & Qt::AlignHorizontal_Mask, alignment) << name;
        // With autoFillBackground off, a label paints no background of its own, so the window
        // behind it shows through around the text.
        EXPECT_FALSE(rig.label(name)->autoFillBackground()) << name << " must be transparent";
    }
    // Label6 is the one label that fills its own background.
    EXPECT_TRUE(rig.label("Label6")->autoFillBackground());
    EXPECT_EQ(rig.child<QPushButton>("cmdCapture")->text(),
              "Capture Video -  To Stop capture click anywhere in view window");
    EXPECT_EQ(rig.child<QWidget>("Command1")->toolTip(), "Start Time-Lapse");
    EXPECT_FALSE(rig.child<QComboBox>("cbDriver")->isEditable());
}

// Follows nextInFocusChain from the window until it comes back round, keeping only the widgets
// that Tab could reach.
TEST(MainWindow, KeyboardFocusGoesThroughTheDeviceControlsInTheirTabOrder)
{
    WindowTestRig rig;
    rig.control.setCapabilities(FakeCapabilities{true, true, true, true});
    frmCapTest& window = rig.open();
    // The hidden ones are passed over.
    const std::vector<std::string> expected = {"cmdDisplayDlg", "chkAutoSize", "chkCenter",
                                               "chkStretch",    "cmdHeight",   "txtHeight",
                                               "cmdWidth",      "txtWidth",    "cbDriver"};
    std::vector<std::string> chain;
    QWidget* widget = &window;
    // The 200-step cap ends the walk even if the chain never returns to the window, so the test
    // fails instead of hanging.
    for (int step = 0; step < 200; ++step) {
        widget = widget->nextInFocusChain();
        if (widget == &window) {
            break;
        }
        // A widget counts only if it is visible relative to the window, enabled and has TabFocus
        // in its policy; this is how hidden controls are passed over.
        if (widget->isVisibleTo(&window) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
            chain.push_back(widget->objectName().toStdString());
        }
    }
    EXPECT_EQ(chain, expected);
}

}  // namespace
}  // namespace quintarn::testing

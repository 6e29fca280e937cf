// The window's device handlers driven through the Qt widgets and the user's locale: driver switch,
// settings boxes, size boxes, dialogs, capture, closing and the credits hotspot. Their rules alone
// are tested over a recording view in tests/face.

#include "WindowTestRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

namespace quintarn::testing {
namespace {

// Three drivers with the first current; switching to the "Broken card" at index 1 fails, so the
// handler must put driver 0 back, reset the combo box and show the failure on the status line, not
// in a message box.
TEST(DriverSwitch, AFailedSwitchFallsBackToThePreviousDriver)
{
    WindowTestRig rig;
    rig.control.setDrivers(std::vector<std::string>{"Webcam", "Broken card", "Test Pattern"}, 0);
    rig.control.failDriverIndex(1);
    rig.open();
    auto* cbDriver = rig.child<QComboBox>("cbDriver");
    // Calls made while opening are cleared so only the switch's calls remain to check.
    rig.control.clearCalls();

    // The arrow key picks the next entry, as a user's choice.
    cbDriver->setFocus();
    // Unlike setCurrentIndex, a key press also emits QComboBox::activated, the signal for a choice
    // made by the user.
    QTest::keyClick(cbDriver, Qt::Key_Down);
    rig.processEvents();

    EXPECT_EQ(rig.control.callsOf("setDriverIndex"),
              (std::vector<std::string>{"setDriverIndex 1", "setDriverIndex 0"}));
    EXPECT_EQ(rig.control.DriverIndex(), 0);
    EXPECT_EQ(cbDriver->currentIndex(), 0);
    EXPECT_EQ(rig.label("lblStatusString")->text(), "Could not connect!");
    EXPECT_TRUE(rig.messages.requests().empty());
}

TEST(DriverSwitch, ASuccessfulSwitchKeepsTheStartUpButtons)
{
    WindowTestRig rig;
    // The two drivers offer opposite capability sets, so a button whose state followed the new
    // driver would flip after the switch.
    rig.control.setDrivers(std::vector<FakeDriver>{{"Webcam", {true, true, false, false}},
                                                   {"Capture card", {false, false, true, true}}},
                           0);
    rig.open();
    auto* cbDriver = rig.child<QComboBox>("cbDriver");
    cbDriver->setFocus();
    QTest::keyClick(cbDriver, Qt::Key_Down);
    rig.processEvents();

    EXPECT_EQ(rig.control.DriverIndex(), 1);
    EXPECT_EQ(cbDriver->currentIndex(), 1);
    EXPECT_EQ(rig.label("lblStatusString")->text().toStdString(), "Fake Camera: connected");
    // The buttons still show what the driver of the start-up offered.
    EXPECT_TRUE(rig.child<QWidget>("cmdSourceDlg")->isEnabled());
    EXPECT_FALSE(rig.child<QWidget>("cmdDisplayDlg")->isEnabled());
}

struct SettingBox {
    const char* box;
    const char* setter;
};

// Each check box's object name is paired with the setter the fake control records when it is
// called.
const SettingBox kSettingBoxes[] = {{"chkAutoSize", "setAutoSize"},
                                    {"chkCenter", "setAutoCenter"},
                                    {"chkStretch", "setStretchPreview"},
                                    {"chkAudio", "setCaptureAudio"},
                                    {"chkPreRoll", "setPreciseCaptureControl"},
                                    {"chkUserConfirm", "setConfirmCapture"},
                                    {"chkPreview", "setPreviewEnabled"},
                                    {"chkFrameCallback", "setFrameEventsEnabled"}};

TEST(SettingsBoxes, EachClickWritesTheTickedStateIntoItsSetting)
{
    WindowTestRig rig;
    rig.open();
    for (const SettingBox& setting : kSettingBoxes) {
        auto* box = rig.child<QCheckBox>(setting.box);
        // Two clicks per box cover both states; the expected call is built from the box's state
        // after the click, so it holds whatever state the box starts in.
        for (int click = 0; click < 2; ++click) {
            rig.control.clearCalls();
            box->click();
            rig.processEvents();
            const std::string expected =
                std::string(setting.setter) + (box->isChecked() ? " true" : " false");
            EXPECT_EQ(rig.control.callsOf(setting.setter), std::vector<std::string>{expected}) << setting.box;
        }
    }
}

struct SizeCase {
    const char* name;
    QLocale::Language locale;
    const char* typed;
    std::vector<std::string> expectedWrites;
    const char* shownAfterwards;
};

// The case's name: without it CTest names the case by the parameter's bytes, pointers that differ
// from build to build.
void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class SetWidthTest : public ::testing::TestWithParam<SizeCase> {};

// The locale becomes the default before the rig is built, so the window reads the typed text in
// it.
TEST_P(SetWidthTest, WritesANumberAndShowsTheSizeTheControlTook)
{
    const SizeCase& c = GetParam();
    // The current default is saved and put back after the click, because QLocale::setDefault is
    // process-wide and later tests would otherwise read numbers in the case's locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(c.locale));
    WindowTestRig rig;
    rig.control.setMaximumSize(1920, 1080);
    rig.open();
    auto* txtWidth = rig.child<QLineEdit>("txtWidth");
    txtWidth->setText(QString::fromUtf8(c.typed));
    rig.control.clearCalls();
    rig.child<QPushButton>("cmdWidth")->click();
    QLocale::setDefault(previous);

    // "320.4" is written as 320 and German "320,6" as 321; 5000 is written but the box then shows
    // 640, the width the control keeps; text that is no number, or empty, writes nothing; "1e30"
    // is written as 1000000.
    EXPECT_EQ(rig.control.callsOf("setWidth"), c.expectedWrites);
    EXPECT_EQ(txtWidth->text().toStdString(), c.shownAfterwards);
    // The preview area must follow whatever width the control ends with, refused writes included.
    EXPECT_EQ(rig.window().previewArea().width(), rig.control.Width());
}

// The last argument names each instance by its case's name.
INSTANTIATE_TEST_SUITE_P(
    Texts, SetWidthTest,
    ::testing::Values(SizeCase{"Number", QLocale::English, "200", {"setWidth 200"}, "200"},
                      SizeCase{"Fraction", QLocale::English, "320.4", {"setWidth 320"}, "320"},
                      SizeCase{"GermanDecimalComma", QLocale::German, "320,6", {"setWidth 321"}, "321"},
                      SizeCase{"RefusedByTheControl", QLocale::English, "5000", {"setWidth 5000"}, "640"},
                      SizeCase{"NotANumber", QLocale::English, "wide", {}, "640"},
                      SizeCase{"Empty", QLocale::English, "", {}, "640"},
                      SizeCase{"Huge", QLocale::English, "1e30", {"setWidth 1000000"}, "640"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SetHeight, NonNumericTextChangesNothingAndShowsTheRealHeight)
{
    WindowTestRig rig;
    rig.open();
    auto* txtHeight = rig.child<QLineEdit>("txtHeight");
    txtHeight->setText("tall");
    rig.control.clearCalls();
    rig.child<QPushButton>("cmdHeight")->click();
    // "tall" writes nothing and the box shows 480, the height the control already has.
    EXPECT_TRUE(rig.control.callsOf("setHeight").empty());
    EXPECT_EQ(txtHeight->text(), "480");

    txtHeight->setText("240");
    rig.child<QPushButton>("cmdHeight")->click();
    EXPECT_EQ(rig.control.callsOf("setHeight"), std::vector<std::string>{"setHeight 240"});
    EXPECT_EQ(txtHeight->text(), "240");
    // AutoCenter: in the middle of the field.
    EXPECT_EQ(rig.window().previewArea().geometry(), QRect(149, 230, 640, 240));
}

struct DialogButton {
    const char* button;
    const char* operation;
};

TEST(DialogButtons, EachCallsItsOperationInTheQtWindowAndAFailureIsShownNotFatal)
{
    const DialogButton buttons[] = {
        {"cmdSourceDlg", "ShowSourceDialog"},   {"cmdFormatDlg", "ShowFormatDialog"},
        {"cmdDisplayDlg", "ShowDisplayDialog"}, {"cmdCompDlg", "ShowCompressionDialog"},
        {"cmdAudioDlg", "ShowAudioDialog"},     {"cmdCapture", "StartCapture"}};
    // A fresh rig with every capability on is built for each button, so every button is enabled
    // and no earlier failure carries over.
    for (const DialogButton& entry : buttons) {
        WindowTestRig rig;
        rig.control.setCapabilities(FakeCapabilities{true, true, true, true});
        rig.open();
        auto* button = rig.child<QAbstractButton>(entry.button);
        button->click();
        EXPECT_EQ(rig.control.callsOf(entry.operation).size(), 1u) << entry.button;
        EXPECT_TRUE(rig.messages.requests().empty()) << entry.button;

        // Once the operation fails, the second click must still call it and report the failure's
        // text as one Information box titled with the program's name, rather than end the program.
        rig.control.failOperation(entry.operation, "The driver offers no such dialog");
        button->click();
        EXPECT_EQ(rig.control.callsOf(entry.operation).size(), 2u) << entry.button;
        ASSERT_EQ(rig.messages.requests().size(), 1u) << entry.button;
        EXPECT_EQ(rig.messages.requests()[0].text, "The driver offers no such dialog");
        EXPECT_EQ(rig.messages.requests()[0].icon, MessageIcon::Information);
        EXPECT_EQ(rig.messages.requests()[0].title, "Quintarn (250 Edition)");
    }
}

TEST(CaptureEvents, YieldRunsPendingQtEventsButNeverNestsWithoutBound)
{
    WindowTestRig rig;
    frmCapTest& window = rig.open();

    // A zero-delay timer is pending, and emitYield must run it before returning.
    bool pendingRan = false;
    QTimer::singleShot(0, &window, [&] { pendingRan = true; });
    rig.control.emitYield();
    EXPECT_TRUE(pendingRan);

    // Every pending event yields again: without a bound this would recurse until the stack ends.
    int depth = 0;
    int deepest = 0;
    int yields = 0;
    // Each run queues itself again and yields, so every pending event starts one more nested
    // yield; without a bound depth would grow until the stack ends, and the test expects it to
    // stop at kMostNestedYields.
    std::function<void()> yieldAgain = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        if (++yields < 1000) {
            QMetaObject::invokeMethod(&window, yieldAgain, Qt::QueuedConnection);
            rig.control.emitYield();
        }
        --depth;
    };
    QMetaObject::invokeMethod(&window, yieldAgain, Qt::QueuedConnection);
    rig.control.emitYield();
    EXPECT_EQ(deepest, MainWindowLogic::kMostNestedYields);
    // Let the rest of the chain run out.
    yields = 1000;
    rig.processEvents();
}

TEST(CaptureEvents, ClosingTheWindowDuringACaptureEndsTheCaptureAndStartsNoCompanion)
{
    WindowTestRig rig;
    frmCapTest& window = rig.open();
    bool stopped = false;
    int yieldsDuringCapture = 0;
    // The hook marks that StopCapture was called so the capture loop below can end.
    rig.control.setCallHook("StopCapture", [&](const std::string&) { stopped = true; });
    // A capture that lets events run until it is stopped, as the real control's does.
    rig.control.setCallHook("StartCapture", [&](const std::string&) {
        // The 10000 cap ends the loop even if closing never stops the capture, so the test fails
        // instead of hanging.
        while (!stopped && yieldsDuringCapture < 10000) {
            ++yieldsDuringCapture;
            rig.control.emitYield();
        }
    });
    // The close is queued before the click, so it runs during one of the capture's yields, while
    // the capture is in progress.
    QTimer::singleShot(0, &window, [&] { window.close(); });
    rig.child<QPushButton>("cmdCapture")->click();

    EXPECT_TRUE(stopped);
    EXPECT_LT(yieldsDuringCapture, 10000);
    EXPECT_FALSE(window.isVisible());
    // No shell requests means closing started no companion program.
    EXPECT_TRUE(rig.shell.requests().empty());
}

TEST(CaptureEvents, AClickInThePreviewStopsACapture)
{
    WindowTestRig rig;
    rig.open();
    rig.control.clearCalls();
    // (400, 300) lies inside the preview, and one click there is expected to call StopCapture
    // once.
    rig.clickAt({400, 300});
    EXPECT_EQ(rig.control.callsOf("StopCapture").size(), 1u);
}

TEST(Credits, AClickAnywhereOnTheAboutCaptionShowsTheCreditsAndChangesNothing)
{
    // Three points on the about caption are tried, each on a fresh rig; Command1_Click first
    // starts a run, and the armed timers are noted so the click is shown to arm or cancel none.
    for (const QPoint at : {QPoint(6, 573), QPoint(143, 592), QPoint(75, 583)}) {
        WindowTestRig rig;
        frmCapTest& window = rig.open();
        window.engine().Command1_Click();  // during a run too
        const auto armed = rig.clock.armedTimerIds();
        rig.clickAt(at);
        ASSERT_EQ(rig.messages.requests().size(), 1u) << at.x() << "," << at.y();
        const MessageBoxRequest& box = rig.messages.requests()[0];
        EXPECT_EQ(box.text, MainWindowLogic::creditsText(rig.control.CaptureLibraryCredit()));
        EXPECT_EQ(box.icon, MessageIcon::None);
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
        EXPECT_EQ(box.title, "Quintarn (250 Edition)");
        EXPECT_EQ(rig.label("Label1")->text(), "2");
        EXPECT_EQ(rig.clock.armedTimerIds(), armed);
    }
    // Just outside it, nothing.
    WindowTestRig rig;
    rig.open();
    // Each point sits one pixel past the caption's edge: x 5 is left of the 6 above, and y 572 is
    // above the 573 above.
    rig.clickAt({5, 580});
    rig.clickAt({75, 572});
    EXPECT_TRUE(rig.messages.requests().empty());
}

}  // namespace
}  // namespace quintarn::testing

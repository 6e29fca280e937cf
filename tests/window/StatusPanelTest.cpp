// The hidden status panel: what the control's status and error reports write, and its layout.

#include "WindowTestRig.h"
#include "capture/CaptureStatusCode.h"

#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

// One report and the label texts it must leave, starting from the start-up texts "Status Panel"
// and the control's info text.
struct ReportCase {
    const char* name;
    // Chooses emitError over emitStatus.
    bool isError;
    std::int32_t code;
    const char* text;
    const char* codeLabelAfter;
    const char* textLabelAfter;
};

class StatusReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(StatusReportTest, WritesTheLabelsOfItsKind)
{
    const ReportCase& c = GetParam();
    WindowTestRig rig;
    rig.control.setInfoText("Webcam ready");
    rig.open();
    if (c.isError) {
        rig.control.emitError(c.code, c.text);
    } else {
        rig.control.emitStatus(c.code, c.text);
    }
    EXPECT_EQ(rig.label("lblStatusCode")->text().toStdString(), c.codeLabelAfter);
    EXPECT_EQ(rig.label("lblStatusString")->text().toStdString(), c.textLabelAfter);
}

// A zero status still writes its code but keeps the info text. A zero error changes neither label.
// Any other error puts "Error " before its text and leaves the code label alone.
INSTANTIATE_TEST_SUITE_P(
    Reports, StatusReportTest,
    ::testing::Values(
        ReportCase{"StatusZeroKeepsTheText", false, 0, "ignored", "StatusCode: 0", "Webcam ready"},
        ReportCase{"NegativeStatus", false, -5, "Frame dropped", "StatusCode: -5", "Frame dropped"},
        ReportCase{"PositiveStatus", false, 1234567, "Capturing", "StatusCode: 1234567", "Capturing"},
        ReportCase{"ErrorZeroChangesNothing", true, 0, "ignored", "Status Panel", "Webcam ready"},
        ReportCase{"ErrorShowsItsTextOnly", true, 3, "Device lost", "Status Panel", "Error Device lost"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// build() makes the window without running Form_Load, so this report arrives before start-up and
// Form_Load must replace it.
TEST(StatusPanel, ReportsBeforeStartUpAreOverwrittenByTheStartUpTexts)
{
    WindowTestRig rig;
    rig.control.setInfoText("Webcam ready");
    rig.build();
    rig.control.emitStatus(7, "early");
    rig.window().Form_Load();
    EXPECT_EQ(rig.label("lblStatusCode")->text(), "Status Panel");
    EXPECT_EQ(rig.label("lblStatusString")->text(), "Webcam ready");
}

TEST(StatusPanel, LaysItsLabelsOutByQuartersOfTheWindowWidth)
{
    WindowTestRig rig;
    frmCapTest& window = rig.open();
    auto* panel = rig.child<QWidget>("picStatus");
    // The panel spans the full width at the bottom edge with no height; the code label takes the
    // first quarter, 200 of 800, and the text label the other three quarters.
    EXPECT_EQ(panel->geometry(), QRect(0, 600, 800, 0));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(rig.label("lblStatusCode")->geometry(), QRect(0, 0, 200, 0));
    EXPECT_EQ(rig.label("lblStatusString")->geometry(), QRect(200, 0, 600, 0));

    // The layout follows the panel's size, whatever it is (here a taller panel, laid out again).
    panel->resize(800, 40);
    // The panel keeps its bottom edge, so at height 40 its top moves from 600 to 560.
    window.Form_Resize();
    EXPECT_EQ(panel->geometry(), QRect(0, 560, 800, 40));
    EXPECT_EQ(rig.label("lblStatusCode")->geometry(), QRect(0, 0, 200, 40));
    EXPECT_EQ(rig.label("lblStatusString")->geometry(), QRect(200, 0, 600, 40));
    EXPECT_EQ(rig.label("lblStatusCode")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(rig.label("lblStatusString")->wordWrap());
}

}  // namespace
}  // namespace quintarn::testing

namespace quintarn::testing {
namespace {

TEST(DriverList, FollowsTheControlsListWithoutMovingTheUsersChoice)
{
    // drivers and connected are what the control reports at a step; entries and selected are what
    // the list box must show after it.
    struct Step {
        const char* name;
        std::vector<std::string> drivers;  // as the control lists them after the change
        int connected;
        std::vector<std::string> entries;  // the list box's entries afterwards
        int selected;
    };
    // The steps run in order on one window, each starting from the list the step before it left.
    const std::vector<Step> steps = {
        {"a camera plugged in later comes at the end",
         {"Webcam", "Test Pattern", "USB Camera"},
         0,
         {"Webcam", "Test Pattern", "USB Camera"},
         0},
        {"the connected camera goes: its entry stays, marked",
         {"Webcam (gone)", "Test Pattern", "USB Camera"},
         0,
         {"Webcam (gone)", "Test Pattern", "USB Camera"},
         0},
        {"it comes back",
         {"Webcam", "Test Pattern", "USB Camera"},
         0,
         {"Webcam", "Test Pattern", "USB Camera"},
         0},
    };
    WindowTestRig rig;
    // Starts with two drivers, the first one connected.
    rig.control.setDrivers(std::vector<std::string>{"Webcam", "Test Pattern"}, 0);
    rig.open();
    auto* list = rig.child<QComboBox>("cbDriver");
    for (const Step& step : steps) {
        rig.control.setDrivers(step.drivers, step.connected);
        // The list change reaches the window only through this status report; setDrivers alone
        // tells it nothing.
        rig.control.emitStatus(CaptureStatusCode::kDeviceListChanged, "the list changed");
        std::vector<std::string> entries;
        for (int i = 0; i < list->count(); ++i) {
            entries.push_back(list->itemText(i).toStdString());
        }
        EXPECT_EQ(entries, step.entries) << step.name;
        EXPECT_EQ(list->currentIndex(), step.selected) << step.name;
    }
    EXPECT_TRUE(rig.control.callsOf("setDriverIndex").empty())
        << "the window never switches devices by itself";
}

TEST(DriverList, AFirstCameraReplacesTheNoneEntry)
{
    WindowTestRig rig;
    rig.control.setDrivers(std::vector<std::string>{}, -1);
    rig.open();
    auto* list = rig.child<QComboBox>("cbDriver");
    ASSERT_EQ(list->itemText(0), "<none>");
    rig.control.setDrivers(std::vector<std::string>{"USB Camera"}, -1);
    rig.control.emitStatus(CaptureStatusCode::kDeviceListChanged, "USB Camera was plugged in");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), "USB Camera");
    EXPECT_EQ(list->currentIndex(), -1) << "nothing is connected until the user chooses it";
}

TEST(LostFrames, AreNamedInTheStatusPanelsText)
{
    WindowTestRig rig;
    bool cameraGone = true;
    // Every frame save fails while cameraGone is true, whatever the file path.
    rig.control.failSaveFrameWhen([&](const std::string&) { return cameraGone; },
                                  std::string("The camera is gone"));
    frmCapTest& window = rig.open();
    window.engine().Command1_Click();
    // Advances the test clock by 5000 ms so the running capture tries to save frames; the failures
    // are named as one range.
    rig.clock.advance(5'000);
    auto* text = rig.child<QLabel>("lblStatusString");
    EXPECT_EQ(text->text().toStdString(), "Frames 1 to 2 were not saved: The camera is gone");
    // Later reports do not hide them.
    rig.control.emitStatus(CaptureStatusCode::kRestarting, "Reconnecting to USB Camera");
    EXPECT_EQ(text->text().toStdString(),
              "Reconnecting to USB Camera\nFrames 1 to 2 were not saved: The camera is gone");
    // A new run starts with nothing lost.
    cameraGone = false;
    // Command2 then Command1 begin a fresh run, whose first report shows no lost-frame line.
    window.engine().Command2_Click();
    window.engine().Command1_Click();
    rig.control.emitStatus(CaptureStatusCode::kConnected, "Connected to USB Camera");
    EXPECT_EQ(text->text().toStdString(), "Connected to USB Camera");
}

}  // namespace
}  // namespace quintarn::testing

// The hidden status panel: what the control's status and error reports write, the lost frames, the
// driver list that follows the control, and the panel's layout.

#include "FaceTestRig.h"
#include "capture/CaptureStatusCode.h"

#include <gtest/gtest.h>
#include <ostream>

namespace quintarn::testing {
namespace {

// One report and the two status-label texts expected after it. isError picks emitError over
// emitStatus, and name serves both as the printed name and as the generated case name.
struct ReportCase {
    const char* name;
    bool isError;
    std::int32_t code;
    const char* text;
    const char* codeLabelAfter;
    const char* textLabelAfter;
};

// The case's name: without it CTest names the case by the parameter's bytes, pointers that differ
// from build to build.
void PrintTo(const ReportCase& c, std::ostream* out)
{
    *out << c.name;
}

// Parameterised over ReportCase; each instance builds its own rig.
class StatusReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(StatusReportTest, WritesTheLabelsOfItsKindAndRepaintsThemAtOnce)
{
    const ReportCase& c = GetParam();
    FaceTestRig rig;
    rig.control.setInfoText("Webcam ready");
    rig.open();
    // The texts before the report, read after start-up, decide which labels count as written.
    const std::string codeBefore = rig.view.text(ControlId::lblStatusCode);
    const std::string textBefore = rig.view.text(ControlId::lblStatusString);
    rig.view.clearJournal();
    if (c.isError) {
        rig.control.emitError(c.code, c.text);
    } else {
        rig.control.emitStatus(c.code, c.text);
    }
    EXPECT_EQ(rig.view.text(ControlId::lblStatusCode), c.codeLabelAfter);
    EXPECT_EQ(rig.view.text(ControlId::lblStatusString), c.textLabelAfter);
    // Every label written is repainted right after its write.
    const std::vector<std::string>& journal = rig.view.journal();
    // Steps by two: each even entry is a write, and the odd entry after it is the repaint that
    // pairs with it.
    for (std::size_t i = 0; i < journal.size(); i += 2) {
        // Takes the control name out of a setText line: "setText lblStatusCode StatusCode: 0"
        // becomes "lblStatusCode StatusCode: 0", and the text up to the first space,
        // "lblStatusCode", must be the next line's repainted control.
        const std::string label = journal[i].substr(std::string("setText ").size());
        // A write with no following entry stops the test before it indexes past the journal.
        ASSERT_LT(i + 1, journal.size());
        EXPECT_EQ(journal[i + 1], "repaintNow " + label.substr(0, label.find(' ')));
    }
    const bool codeWritten = c.codeLabelAfter != codeBefore;
    const bool textWritten = c.textLabelAfter != textBefore;
    // Two journal lines for each label whose text changed and none otherwise, so rewriting a label
    // with the same text also fails. For StatusZeroKeepsTheText only the code label changes, from
    // "Status Panel" to "StatusCode: 0", giving 2 lines; ErrorZeroChangesNothing gives 0.
    EXPECT_EQ(journal.size(), 2u * (codeWritten + textWritten));
}

// Status code 0 writes only the code label; other statuses write both labels; error code 0 writes
// nothing; any other error writes only the text label, prefixed "Error ". The last argument names
// each instance by its case's name.
INSTANTIATE_TEST_SUITE_P(
    Reports, StatusReportTest,
    ::testing::Values(
        ReportCase{"StatusZeroKeepsTheText", false, 0, "ignored", "StatusCode: 0", "Webcam ready"},
        ReportCase{"NegativeStatus", false, -5, "Frame dropped", "StatusCode: -5", "Frame dropped"},
        ReportCase{"PositiveStatus", false, 1234567, "Capturing", "StatusCode: 1234567", "Capturing"},
        ReportCase{"ErrorZeroChangesNothing", true, 0, "ignored", "Status Panel", "Webcam ready"},
        ReportCase{"ErrorShowsItsTextOnly", true, 3, "Device lost", "Status Panel", "Error Device lost"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(StatusPanel, ReportsBeforeStartUpAreOverwrittenByTheStartUpTexts)
{
    FaceTestRig rig;
    rig.control.setInfoText("Webcam ready");
    // build makes the logic without running Form_Load, so a status can arrive before start-up;
    // Form_Load then puts back the start-up texts.
    MainWindowLogic& logic = rig.build();
    rig.control.emitStatus(7, "early");
    logic.Form_Load();
    EXPECT_EQ(rig.view.text(ControlId::lblStatusCode), "Status Panel");
    EXPECT_EQ(rig.view.text(ControlId::lblStatusString), "Webcam ready");
}

TEST(StatusPanel, DocksAtTheBottomAndSharesTheWidthByQuarters)
{
    struct Case {
        PixelSize window;
        int panelHeight;
        PixelRect panel;
        PixelRect code;
        PixelRect text;
    };
    // The panel keeps its height and sits on the bottom edge at full width, so y is the window
    // height minus the panel height (600 - 40 = 560). The code label is a quarter of the width
    // wide. The text label starts where the code label ends and is three quarters wide, each
    // rounded half away from zero.
    const Case cases[] = {
        {{800, 600}, 0, {0, 600, 800, 0}, {0, 0, 200, 0}, {200, 0, 600, 0}},
        {{800, 600}, 40, {0, 560, 800, 40}, {0, 0, 200, 40}, {200, 0, 600, 40}},
        // Quarters rounded half away from zero: 250.5 and 751.5.
        {{1002, 300}, 13, {0, 287, 1002, 13}, {0, 0, 251, 13}, {251, 0, 752, 13}},
    };
    for (const Case& c : cases) {
        FaceTestRig rig;
        MainWindowLogic& logic = rig.open();
        rig.view.resizeClient(c.window);
        // Only the height given here counts; Form_Resize replaces the width of 10 and the origin.
        rig.view.setPlace(ControlId::picStatus, {0, 0, 10, c.panelHeight});
        logic.Form_Resize();
        EXPECT_EQ(rig.view.place(ControlId::picStatus), c.panel) << c.window.width << " " << c.panelHeight;
        EXPECT_EQ(rig.view.place(ControlId::lblStatusCode), c.code) << c.window.width;
        EXPECT_EQ(rig.view.place(ControlId::lblStatusString), c.text) << c.window.width;
    }
}

TEST(DriverList, FollowsTheControlsListWithoutMovingTheUsersChoice)
{
    struct Step {
        const char* name;
        std::vector<std::string> drivers;  // as the control lists them after the change
        int connected;
        std::vector<std::string> entries;  // the list box's entries afterwards
        int selected;
    };
    // The steps run in order on one rig, each starting from the list the previous step left.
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
    FaceTestRig rig;
    rig.control.setDrivers(std::vector<std::string>{"Webcam", "Test Pattern"}, 0);
    rig.open();
    for (const Step& step : steps) {
        rig.control.setDrivers(step.drivers, step.connected);
        // Each change is announced by a kDeviceListChanged status. Entries are rewritten in place,
        // and the selection at 0 never moves.
        rig.control.emitStatus(CaptureStatusCode::kDeviceListChanged, "the list changed");
        EXPECT_EQ(rig.view.listEntries(ControlId::cbDriver), step.entries) << step.name;
        EXPECT_EQ(rig.view.listSelection(ControlId::cbDriver), step.selected) << step.name;
    }
    EXPECT_TRUE(rig.control.callsOf("setDriverIndex").empty())
        << "the window never switches devices by itself";
}

TEST(DriverList, AFirstCameraReplacesTheNoneEntry)
{
    FaceTestRig rig;
    rig.control.setDrivers(std::vector<std::string>{}, -1);
    rig.open();
    ASSERT_EQ(rig.view.listEntries(ControlId::cbDriver), std::vector<std::string>{"<none>"});
    rig.control.setDrivers(std::vector<std::string>{"USB Camera"}, -1);
    rig.control.emitStatus(CaptureStatusCode::kDeviceListChanged, "USB Camera was plugged in");
    EXPECT_EQ(rig.view.listEntries(ControlId::cbDriver), std::vector<std::string>{"USB Camera"});
    EXPECT_EQ(rig.view.listSelection(ControlId::cbDriver), -1)
        << "nothing is connected until the user chooses it";
}

TEST(DriverList, AListThatEmptiedKeepsItsEntries)
{
    FaceTestRig rig;
    rig.control.setDrivers(std::vector<std::string>{"Webcam"}, 0);
    rig.open();
    rig.control.setDrivers(std::vector<std::string>{}, -1);
    rig.control.emitStatus(CaptureStatusCode::kDeviceListChanged, "the list changed");
    EXPECT_EQ(rig.view.listEntries(ControlId::cbDriver), std::vector<std::string>{"Webcam"});
    EXPECT_EQ(rig.view.listSelection(ControlId::cbDriver), 0);
}

TEST(LostFrames, AreNamedInTheStatusPanelsTextUntilTheNextRun)
{
    FaceTestRig rig;
    bool cameraGone = true;
    // The failure depends on cameraGone, captured by reference, so the test can let saves succeed
    // again for the next run.
    rig.control.failSaveFrameWhen([&](const std::string&) { return cameraGone; },
                                  std::string("The camera is gone"));
    MainWindowLogic& logic = rig.open();
    logic.controlClicked(ControlId::Command1);
    rig.clock.advance(5'000);
    // Advancing the fake clock 5,000 ms after Start makes the failed saves show as a range of
    // frame numbers with the control's reason.
    EXPECT_EQ(rig.view.text(ControlId::lblStatusString), "Frames 1 to 2 were not saved: The camera is gone");
    // Later reports do not hide them.
    rig.control.emitStatus(CaptureStatusCode::kRestarting, "Reconnecting to USB Camera");
    // A later status text comes first, with the lost-frames line after a line break; an error
    // keeps that line too, under its "Error " prefix.
    EXPECT_EQ(rig.view.text(ControlId::lblStatusString),
              "Reconnecting to USB Camera\nFrames 1 to 2 were not saved: The camera is gone");
    rig.control.emitError(CaptureErrorCode::kDeviceFailed, "No signal");
    EXPECT_EQ(rig.view.text(ControlId::lblStatusString),
              "Error No signal\nFrames 1 to 2 were not saved: The camera is gone");
    // A new run starts with nothing lost.
    cameraGone = false;
    // With saves succeeding again, Command2 and then Command1 start a new run, after which a
    // status shows only its own text.
    logic.controlClicked(ControlId::Command2);
    logic.controlClicked(ControlId::Command1);
    rig.control.emitStatus(CaptureStatusCode::kConnected, "Connected to USB Camera");
    EXPECT_EQ(rig.view.text(ControlId::lblStatusString), "Connected to USB Camera");
}

}  // namespace
}  // namespace quintarn::testing

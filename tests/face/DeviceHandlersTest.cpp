// The device handlers: driver switch, settings boxes, size boxes, dialogs, capture and the control's
// events, as the logic runs them.

#include "FaceTestRig.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace quintarn::testing {
namespace {

// Even with driver 1 already connected, choosing it calls setDriverIndex 1 once more, and the list
// still shows 1.
TEST(DriverSwitch, ChoosingTheConnectedDriverSetsItAgain)
{
    FaceTestRig rig;
    rig.control.setDrivers(std::vector<std::string>{"Webcam", "Capture card"}, 1);
    MainWindowLogic& logic = rig.open();
    rig.control.clearCalls();
    logic.controlClicked(ControlId::cbDriver);
    EXPECT_EQ(rig.control.callsOf("setDriverIndex"), std::vector<std::string>{"setDriverIndex 1"});
    EXPECT_EQ(rig.view.listSelection(ControlId::cbDriver), 1);
}

// Runs twice: first with only driver 2 failing, then with the way back to driver 0 failing too.
// Either way the logic tries 2 and then 0, the list shows 0, and the status reads "Could not
// connect!" without any message box.
TEST(DriverSwitch, AFailedSwitchFallsBackEvenWhenTheWayBackFailsToo)
{
    for (const bool wayBackFails : {false, true}) {
        FaceTestRig rig;
        rig.control.setDrivers(std::vector<std::string>{"Webcam", "Broken card", "Test Pattern"}, 0);
        rig.control.failDriverIndex(2);
        if (wayBackFails) {
            rig.control.failDriverIndex(0);
        }
        MainWindowLogic& logic = rig.open();
        rig.control.clearCalls();
        rig.view.setListSelection(ControlId::cbDriver, 2);  // the user's choice
        logic.controlClicked(ControlId::cbDriver);

        EXPECT_EQ(rig.control.callsOf("setDriverIndex"),
                  (std::vector<std::string>{"setDriverIndex 2", "setDriverIndex 0"}));
        EXPECT_EQ(rig.view.listSelection(ControlId::cbDriver), 0) << wayBackFails;
        EXPECT_EQ(rig.view.text(ControlId::lblStatusString), "Could not connect!") << wayBackFails;
        EXPECT_TRUE(rig.messages.requests().empty()) << wayBackFails;
    }
}

// A box paired with the name of the setter its click must call, as that name appears in the
// control's call log.
struct SettingBox {
    ControlId box;
    const char* setter;
};

const SettingBox kSettingBoxes[] = {{ControlId::chkAutoSize, "setAutoSize"},
                                    {ControlId::chkCenter, "setAutoCenter"},
                                    {ControlId::chkStretch, "setStretchPreview"},
                                    {ControlId::chkAudio, "setCaptureAudio"},
                                    {ControlId::chkPreRoll, "setPreciseCaptureControl"},
                                    {ControlId::chkUserConfirm, "setConfirmCapture"},
                                    {ControlId::chkPreview, "setPreviewEnabled"},
                                    {ControlId::chkFrameCallback, "setFrameEventsEnabled"}};

// Each box is clicked both ticked and unticked. Only calls whose names begin with "set" are
// counted (rfind at 0 tests the prefix), so any reads made along the way do not matter; exactly
// one write must happen, with the ticked state.
TEST(SettingsBoxes, EachClickWritesTheTickedStateIntoItsSettingAndNoOther)
{
    FaceTestRig rig;
    MainWindowLogic& logic = rig.open();
    for (const SettingBox& setting : kSettingBoxes) {
        for (const bool ticked : {true, false}) {
            rig.control.clearCalls();
            rig.view.setTicked(setting.box, ticked);  // the user's click ticks the box first
            logic.controlClicked(setting.box);
            std::vector<std::string> writes;
            std::copy_if(rig.control.calls().begin(), rig.control.calls().end(), std::back_inserter(writes),
                         [](const std::string& call) { return call.rfind("set", 0) == 0; });
            EXPECT_EQ(writes,
                      std::vector<std::string>{std::string(setting.setter) + (ticked ? " true" : " false")})
                << MainWindowControls::of(setting.box).name;
        }
    }
    EXPECT_TRUE(rig.messages.requests().empty());
}

// A fresh rig for each box, so that only one setter fails at a time. The refusal text is shown
// with an Information icon, and the box goes back to the state the control kept.
TEST(SettingsBoxes, ARefusedSettingIsShownAndTheBoxShowsWhatTheControlKept)
{
    for (const SettingBox& setting : kSettingBoxes) {
        FaceTestRig rig;
        MainWindowLogic& logic = rig.open();
        const bool kept = rig.view.isTicked(setting.box);
        rig.control.failOperation(setting.setter, "The driver keeps this setting");
        rig.view.setTicked(setting.box, !kept);
        logic.controlClicked(setting.box);
        const char* name = MainWindowControls::of(setting.box).name;
        ASSERT_EQ(rig.messages.requests().size(), 1u) << name;
        EXPECT_EQ(rig.messages.requests()[0].text, "The driver keeps this setting") << name;
        EXPECT_EQ(rig.messages.requests()[0].icon, MessageIcon::Information) << name;
        EXPECT_EQ(rig.view.isTicked(setting.box), kept) << name;
    }
}

// Starts at 320 by 240 with stretch off and centring on. After stretch is ticked and centring
// unticked, the drawing and the area are read again.
TEST(SettingsBoxes, StretchAndCentreChangeHowThePreviewIsDrawn)
{
    FaceTestRig rig;
    rig.control.setWidth(320);
    rig.control.setHeight(240);
    MainWindowLogic& logic = rig.open();
    EXPECT_EQ(rig.view.previewDrawing(), (PreviewDrawing{false, true}));
    rig.view.setTicked(ControlId::chkStretch, true);
    logic.controlClicked(ControlId::chkStretch);
    rig.view.setTicked(ControlId::chkCenter, false);
    logic.controlClicked(ControlId::chkCenter);
    EXPECT_EQ(rig.view.previewDrawing(), (PreviewDrawing{true, false}));
    EXPECT_EQ(rig.view.previewArea(), (PixelRect{149, 110, 320, 240}));
}

struct SizeCase {
    const char* name;
    const char* typed;
    // When this is empty the number reader has no definition for the text, so reading it fails.
    std::optional<float> number;  // what the user's locale reads in it
    // The setWidth calls expected in the control's log; an empty list means nothing is written.
    std::vector<std::string> expectedWrites;
    // What txtWidth shows after the click: the width the control holds, not the text typed.
    const char* shownAfterwards;
};

// The case's name: without it CTest names the case by the parameter's bytes, pointers that differ
// from build to build.
void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class SetWidthTest : public ::testing::TestWithParam<SizeCase> {};

// The maximum is 1920 by 1080. The typed text is read exactly once, and the field ends up showing
// the control's width. The preview's width is that width capped at 640, and no case, not even a
// refusal, opens a box.
TEST_P(SetWidthTest, WritesTheNumberInWholePixelsAndShowsTheSizeTheControlTook)
{
    const SizeCase& c = GetParam();
    FaceTestRig rig;
    rig.control.setMaximumSize(1920, 1080);
    if (c.number) {
        rig.numbers.define(c.typed, *c.number);
    }
    MainWindowLogic& logic = rig.open();
    rig.view.setText(ControlId::txtWidth, c.typed);
    rig.control.clearCalls();
    logic.controlClicked(ControlId::cmdWidth);

    EXPECT_EQ(rig.numbers.asked(), std::vector<std::string>{c.typed});
    EXPECT_EQ(rig.control.callsOf("setWidth"), c.expectedWrites);
    EXPECT_EQ(rig.view.text(ControlId::txtWidth), c.shownAfterwards);
    EXPECT_EQ(rig.view.previewArea().width, std::min(rig.control.Width(), 640));
    EXPECT_TRUE(rig.messages.requests().empty());
}

// Fractions round half away from zero: 320.4 becomes 320, while 320.5 and 320.6 become 321, and
// "320,6" counts because the defined number reads it. At 5000, -3, 1e30 and -1e30 a write is made,
// yet the field shows 640, the width the control holds; the last two are written as ±1,000,000.
// Infinity, NaN, text that is not a number and empty text write nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, SetWidthTest,
    ::testing::Values(SizeCase{"Number", "200", 200.0f, {"setWidth 200"}, "200"},
                      SizeCase{"FractionDown", "320.4", 320.4f, {"setWidth 320"}, "320"},
                      SizeCase{"FractionUp", "320,6", 320.6f, {"setWidth 321"}, "321"},
                      SizeCase{"HalfAwayFromZero", "320.5", 320.5f, {"setWidth 321"}, "321"},
                      SizeCase{"RefusedByTheControl", "5000", 5000.0f, {"setWidth 5000"}, "640"},
                      SizeCase{"Negative", "-3", -3.0f, {"setWidth -3"}, "640"},
                      SizeCase{"NotANumber", "wide", std::nullopt, {}, "640"},
                      SizeCase{"Empty", "", std::nullopt, {}, "640"},
                      SizeCase{"Huge", "1e30", 1e30f, {"setWidth 1000000"}, "640"},
                      SizeCase{"HugeNegative", "-1e30", -1e30f, {"setWidth -1000000"}, "640"},
                      SizeCase{"Infinite", "inf", std::numeric_limits<float>::infinity(), {}, "640"},
                      SizeCase{"NotFinite", "nan", std::numeric_limits<float>::quiet_NaN(), {}, "640"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// After a height of 240 is written, a failed write of 100 opens one box with the driver's text,
// and the field goes back to 240.
TEST(SetHeight, WritesTheHeightAndAFailedWriteIsShown)
{
    FaceTestRig rig;
    rig.numbers.define("240", 240.0f);
    MainWindowLogic& logic = rig.open();
    rig.view.setText(ControlId::txtHeight, "240");
    logic.controlClicked(ControlId::cmdHeight);
    EXPECT_EQ(rig.control.callsOf("setHeight"), std::vector<std::string>{"setHeight 240"});
    EXPECT_EQ(rig.view.text(ControlId::txtHeight), "240");
    // AutoCenter: in the middle of the field.
    EXPECT_EQ(rig.view.previewArea(), (PixelRect{149, 230, 640, 240}));

    rig.control.failOperation("setHeight", "The driver takes no such height");
    rig.numbers.define("100", 100.0f);
    rig.view.setText(ControlId::txtHeight, "100");
    logic.controlClicked(ControlId::cmdHeight);
    ASSERT_EQ(rig.messages.requests().size(), 1u);
    EXPECT_EQ(rig.messages.requests()[0].text, "The driver takes no such height");
    EXPECT_EQ(rig.view.text(ControlId::txtHeight), "240");
}

// A fresh rig per button. The first click calls the operation once and shows nothing. Once the
// operation is made to fail, a second click still calls it and shows one Information box with the
// failure's text under the program's title.
TEST(DialogButtons, EachCallsItsOperationAndAFailureIsShownNotFatal)
{
    const std::pair<ControlId, const char*> buttons[] = {
        {ControlId::cmdSourceDlg, "ShowSourceDialog"},   {ControlId::cmdFormatDlg, "ShowFormatDialog"},
        {ControlId::cmdDisplayDlg, "ShowDisplayDialog"}, {ControlId::cmdCompDlg, "ShowCompressionDialog"},
        {ControlId::cmdAudioDlg, "ShowAudioDialog"},     {ControlId::cmdCapture, "StartCapture"}};
    for (const auto& [button, operation] : buttons) {
        FaceTestRig rig;
        MainWindowLogic& logic = rig.open();
        logic.controlClicked(button);
        EXPECT_EQ(rig.control.callsOf(operation).size(), 1u) << operation;
        EXPECT_TRUE(rig.messages.requests().empty()) << operation;

        rig.control.failOperation(operation, "The driver offers no such dialog");
        logic.controlClicked(button);
        EXPECT_EQ(rig.control.callsOf(operation).size(), 2u) << operation;
        ASSERT_EQ(rig.messages.requests().size(), 1u) << operation;
        EXPECT_EQ(rig.messages.requests()[0].text, "The driver offers no such dialog");
        EXPECT_EQ(rig.messages.requests()[0].icon, MessageIcon::Information);
        EXPECT_EQ(rig.messages.requests()[0].title, "Quintarn (250 Edition)");
    }
}

// The hooks stand for dialogs that change the control: the format dialog sets 320 by 240, and the
// area follows it; the display dialog turns on stretch, and the drawing shows it.
TEST(DialogButtons, AFormatOrDisplayDialogPlacesThePreviewAgain)
{
    FaceTestRig rig;
    MainWindowLogic& logic = rig.open();
    // The dialog gave the video another size; with AutoSize the control's area follows it.
    rig.control.setCallHook("ShowFormatDialog", [&](const std::string&) {
        rig.control.setWidth(320);
        rig.control.setHeight(240);
    });
    logic.controlClicked(ControlId::cmdFormatDlg);
    EXPECT_EQ(rig.view.previewArea(), (PixelRect{309, 230, 320, 240}));
    rig.control.setCallHook("ShowDisplayDialog",
                            [&](const std::string&) { rig.control.setStretchPreview(true); });
    logic.controlClicked(ControlId::cmdDisplayDlg);
    EXPECT_TRUE(rig.view.previewDrawing().stretch);
}

// The control's capture-control event asks with an OK/Cancel box: OK leads to ProceedCapture only,
// and Cancel to AbortCapture only.
TEST(CaptureEvents, PreRollBoxProceedsOnOkAndAbortsOtherwise)
{
    for (const MessageAnswer answer : {MessageAnswer::Ok, MessageAnswer::Cancel}) {
        FaceTestRig rig;
        rig.open();
        rig.messages.queueAnswer(answer);
        rig.control.emitCaptureControl();
        ASSERT_EQ(rig.messages.requests().size(), 1u);
        const MessageBoxRequest& box = rig.messages.requests()[0];
        EXPECT_EQ(
            box.text,
            "Using precise capture controls.\r\nPreRoll complete - Click OK to start capture immediately.");
        EXPECT_EQ(box.icon, MessageIcon::None);
        EXPECT_EQ(box.buttons, MessageButtons::OkCancel);
        EXPECT_EQ(box.title, "Quintarn (250 Edition)");
        EXPECT_EQ(rig.control.callsOf("ProceedCapture").size(), answer == MessageAnswer::Ok ? 1u : 0u);
        EXPECT_EQ(rig.control.callsOf("AbortCapture").size(), answer == MessageAnswer::Ok ? 0u : 1u);
    }
}

// Two boxes: the pre-roll question first, then the failure of ProceedCapture.
TEST(CaptureEvents, AFailedProceedIsShown)
{
    FaceTestRig rig;
    rig.open();
    rig.control.failOperation("ProceedCapture", "The capture could not start");
    rig.control.emitCaptureControl();
    ASSERT_EQ(rig.messages.requests().size(), 2u);
    EXPECT_EQ(rig.messages.requests()[1].text, "The capture could not start");
    EXPECT_EQ(rig.messages.requests()[1].icon, MessageIcon::Information);
}

// Frame, video-stream and wave-stream events must leave no control call, no box, no view journal
// entry and no change to the status text.
TEST(CaptureEvents, FramesAndStreamsChangeNothing)
{
    FaceTestRig rig;
    rig.open();
    const std::string before = rig.view.text(ControlId::lblStatusString);
    rig.control.clearCalls();
    rig.view.clearJournal();
    rig.control.emitFrame();
    rig.control.emitVideoStream();
    rig.control.emitWaveStream();
    EXPECT_TRUE(rig.control.calls().empty());
    EXPECT_TRUE(rig.messages.requests().empty());
    EXPECT_TRUE(rig.view.journal().empty());
    EXPECT_EQ(rig.view.text(ControlId::lblStatusString), before);
}

// The logic stops nesting once it reaches kMostNestedYields, so the deepest level reached and the
// number of runPendingEvents calls both equal that bound.
TEST(CaptureEvents, YieldRunsPendingEventsButNeverNestsWithoutBound)
{
    FaceTestRig rig;
    rig.open();
    // Every pending event yields again: without a bound this would recurse until the stack ends.
    int depth = 0;
    int deepest = 0;
    rig.view.setPendingEvents([&] {
        ++depth;
        deepest = std::max(deepest, depth);
        rig.control.emitYield();
        --depth;
    });
    rig.control.emitYield();
    EXPECT_EQ(deepest, MainWindowLogic::kMostNestedYields);
    EXPECT_EQ(rig.view.journalOf("runPendingEvents").size(),
              static_cast<std::size_t>(MainWindowLogic::kMostNestedYields));
    // Once unwound, a yield runs pending events again.
    rig.view.setPendingEvents({});
    rig.view.clearJournal();
    // With no pending events left, a single yield runs them exactly once.
    rig.control.emitYield();
    EXPECT_EQ(rig.view.journal(), std::vector<std::string>{"runPendingEvents"});
}

// Every click on the preview calls StopCapture, and a failure of StopCapture is not shown.
TEST(PreviewArea, AClickStopsACaptureAndWithoutOneChangesNothing)
{
    FaceTestRig rig;
    MainWindowLogic& logic = rig.open();
    rig.control.clearCalls();
    logic.previewClicked();
    EXPECT_EQ(rig.control.callsOf("StopCapture").size(), 1u);
    rig.control.failOperation("StopCapture", "Nothing is being captured");
    logic.previewClicked();
    EXPECT_EQ(rig.control.callsOf("StopCapture").size(), 2u);
    EXPECT_TRUE(rig.messages.requests().empty());
}

// Closing during a run calls StopCapture and nothing else. Even when that call fails, no box
// opens, and unlike Stop it makes no shell request, so the companion is not started.
TEST(Closing, EndsARunningCaptureAndStartsNothing)
{
    FaceTestRig rig;
    MainWindowLogic& logic = rig.open();
    logic.controlClicked(ControlId::Command1);  // a run in progress
    rig.control.clearCalls();
    rig.control.failOperation("StopCapture", "Nothing is being captured");
    logic.windowClosing();
    EXPECT_EQ(rig.control.calls(), std::vector<std::string>{"StopCapture"});
    EXPECT_TRUE(rig.messages.requests().empty());
    EXPECT_TRUE(rig.shell.requests().empty());
}

// Clicking Label3 during a run opens the credits box, while the counter stays at 2, the armed
// timers stay the same and the view's journal stays empty.
TEST(Credits, ShowTheCreditsLineAndChangeNothing)
{
    FaceTestRig rig;
    MainWindowLogic& logic = rig.open();
    logic.controlClicked(ControlId::Command1);  // during a run too
    const auto armed = rig.clock.armedTimerIds();
    rig.view.clearJournal();
    logic.controlClicked(ControlId::Label3);
    ASSERT_EQ(rig.messages.requests().size(), 1u);
    const MessageBoxRequest& box = rig.messages.requests()[0];
    // The capture library is the one the control names, whichever the build captures with.
    EXPECT_EQ(box.text, MainWindowLogic::creditsText(rig.control.CaptureLibraryCredit()));
    EXPECT_NE(box.text.find("capture control built on the fake capture library by the tests."),
              std::string::npos)
        << box.text;
    EXPECT_EQ(box.text.find("GStreamer"), std::string::npos) << box.text;
    EXPECT_EQ(box.icon, MessageIcon::None);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    EXPECT_EQ(box.title, "Quintarn (250 Edition)");
    EXPECT_EQ(rig.view.text(ControlId::Label1), "2");
    EXPECT_EQ(rig.clock.armedTimerIds(), armed);
    EXPECT_TRUE(rig.view.journal().empty());
}

TEST(Credits, NameTheBuildsVersionAndTheLicence)
{
    // The version the build was configured with (the project's, in CMake), whole.
    const std::string text = MainWindowLogic::creditsText("a capture library");
    // QUINTARN_CONFIGURED_VERSION comes from the build, and the text must contain it, followed by
    // a colon.
    EXPECT_NE(text.find(std::string("version ") + QUINTARN_CONFIGURED_VERSION + ":"), std::string::npos)
        << text;
    EXPECT_NE(text.find("GPL-3.0-or-later"), std::string::npos) << text;
}

}  // namespace
}  // namespace quintarn::testing

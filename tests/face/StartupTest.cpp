// The start-up sequence, Form_Load: what it reads from the capture control and what it does to the
// window, in order.

#include "FaceTestRig.h"
#include "base/PathText.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

// Compares only the head of the fake control's call log, as long as the expected list, so reads
// made after start-up's last settings read do not count; within that head the order and any
// repeats must match exactly.
TEST(StartupOrder, ReadsTheControlInTheStartUpOrder)
{
    FaceTestRig rig;
    // Two drivers with the second one connected, so the driver-list phase reads two names and then
    // the connected index 1.
    rig.control.setDrivers(std::vector<std::string>{"Webcam", "Capture card"}, 1);
    rig.open();
    const std::vector<std::string> expected = {
        // device buttons, before the window is shown
        "DriverCount", "HasAudio", "HasFormatDialog", "HasDisplayDialog", "HasSourceDialog",
        // driver list
        "DriverCount", "DriverCount", "DriverName 0", "DriverName 1", "DriverIndex",
        // status texts, size boxes, settings boxes
        "InfoText", "Width", "Height", "AutoSize", "AutoCenter", "StretchPreview", "CaptureAudio",
        "PreciseCaptureControl", "ConfirmCapture", "PreviewEnabled", "FrameEventsEnabled"};
    std::vector<std::string> calls = rig.control.calls();
    // Stops here if start-up made fewer calls than expected, since resize would otherwise pad the
    // log with empty strings and show a confusing diff.
    ASSERT_GE(calls.size(), expected.size());
    calls.resize(expected.size());
    EXPECT_EQ(calls, expected);
}

// The whole journal is compared, so an extra, missing or reordered change fails. With the rig's
// default capabilities, all six device buttons go off first; capture, compression, format and
// source then come back on, while audio and display stay off.
TEST(StartupOrder, ChangesTheWindowInTheStartUpOrder)
{
    FaceTestRig rig;
    rig.control.setDrivers(std::vector<std::string>{"Webcam", "Capture card"}, 1);
    rig.control.setInfoText("Webcam ready");
    std::vector<std::string> callsBeforeShown;
    // The hook runs when the window is shown, so it snapshots the control's calls at the moment
    // the journal gets "show".
    rig.view.setWhenShown([&] { callsBeforeShown = rig.control.calls(); });
    rig.open();

    const std::vector<std::string> expected = {
        "setEnabled cmdAudioDlg false",
        "setEnabled cmdFormatDlg false",
        "setEnabled cmdDisplayDlg false",
        "setEnabled cmdSourceDlg false",
        "setEnabled cmdCapture false",
        "setEnabled cmdCompDlg false",
        "setEnabled cmdCapture true",
        "setEnabled cmdCompDlg true",
        "setEnabled cmdFormatDlg true",
        "setEnabled cmdSourceDlg true",
        "show",
        "addListEntry cbDriver Webcam",
        "addListEntry cbDriver Capture card",
        "setListSelection cbDriver 1",
        "setText lblStatusCode Status Panel",
        "repaintNow lblStatusCode",
        "setText lblStatusString Webcam ready",
        "repaintNow lblStatusString",
        "setText txtWidth 640",
        "setText txtHeight 480",
        "setTicked chkAutoSize true",
        "setTicked chkCenter true",
        "setTicked chkStretch false",
        "setTicked chkAudio false",
        "setTicked chkPreRoll false",
        "setTicked chkUserConfirm false",
        "setTicked chkPreview false",
        "setTicked chkFrameCallback false",
        "setText Label2 Timer Stopped",
        // read last: the window was built and shown while the control was still starting
        "placePreview 149,110 640x480 stretch=false centred=true",
    };
    EXPECT_EQ(rig.view.journal(), expected);
    // Five is the first group of the read order: DriverCount and the four capability reads.
    EXPECT_EQ(callsBeforeShown.size(), 5u) << "only the device buttons' reads come before the window shows";
    // The save dialogs belong to the window.
    rig.logic().controlClicked(ControlId::cmdSaveDIB);
    // Clicking cmdSaveDIB must open the save dialog once, owned by the view's native handle, which
    // the recording view always returns as kHandle.
    ASSERT_EQ(rig.saveDialogs.shown, 1);
    EXPECT_EQ(rig.saveDialogs.lastOwner, RecordingWindowView::kHandle);
}

TEST(StartupOrder, DeviceButtonsFollowTheCapabilitiesOfTheDriverAtStartUp)
{
    // All on, all off and the two alternating patterns: every flag is seen both true and false,
    // and a swap between neighbouring flags shows in the mixed cases.
    for (const FakeCapabilities& capabilities :
         {FakeCapabilities{true, true, true, true}, FakeCapabilities{false, false, false, false},
          FakeCapabilities{true, false, true, false}, FakeCapabilities{false, true, false, true}}) {
        // A fresh rig for each capability set, so no button state carries over from the previous
        // pass.
        FaceTestRig rig;
        rig.control.setCapabilities(capabilities);
        rig.open();
        EXPECT_EQ(rig.view.isEnabled(ControlId::cmdSourceDlg), capabilities.sourceDialog);
        EXPECT_EQ(rig.view.isEnabled(ControlId::cmdFormatDlg), capabilities.formatDialog);
        EXPECT_EQ(rig.view.isEnabled(ControlId::cmdDisplayDlg), capabilities.displayDialog);
        EXPECT_EQ(rig.view.isEnabled(ControlId::cmdAudioDlg), capabilities.audio);
    }
}

TEST(StartupOrder, WithoutADeviceTheBoxComesOverTheShownWindowAndTheRestRunsAsUsual)
{
    FaceTestRig rig;
    rig.control.setDrivers(std::vector<std::string>{}, -1);
    bool shownUnderBox = false;
    // The callback runs while the message box is open, so it records whether the window was
    // already shown under it.
    rig.messages.setWhileOpen([&](const MessageBoxRequest&) { shownUnderBox = rig.view.windowShown(); });
    rig.open();

    EXPECT_EQ(rig.view.listEntries(ControlId::cbDriver), std::vector<std::string>{"<none>"});
    EXPECT_EQ(rig.view.listSelection(ControlId::cbDriver), 0);
    ASSERT_EQ(rig.messages.requests().size(), 1u);
    EXPECT_EQ(rig.messages.requests()[0].text, "No Video Capture Device!");
    EXPECT_EQ(rig.messages.requests()[0].title, "Quintarn (250 Edition)");
    EXPECT_EQ(rig.messages.requests()[0].icon, MessageIcon::Information);
    EXPECT_EQ(rig.messages.requests()[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(shownUnderBox);
    // Without a device, the capture and compression buttons stay off, Label2 still reads as
    // designed, and no timer is armed.
    EXPECT_FALSE(rig.view.isEnabled(ControlId::cmdCapture));
    EXPECT_FALSE(rig.view.isEnabled(ControlId::cmdCompDlg));
    EXPECT_EQ(rig.view.text(ControlId::Label2), "Timer Stopped");
    EXPECT_EQ(rig.clock.armedTimerCount(), 0);
}

// A program folder whose Images folder takes no file is said as the window opens, over it, with
// what to do; one that takes them says nothing.
TEST(StartupOrder, AnImagesFolderThatTakesNoFileIsSaidOverTheOpenedWindow)
{
    FaceTestRig rig;
    // Setting a reason makes the folder check report Images as unwritable. The message quotes it
    // in parentheses without its final full stop, so "Access is denied." reads "(Access is
    // denied)".
    rig.folderCheck.why = "Access is denied.";
    bool shownUnderBox = false;
    rig.messages.setWhileOpen([&](const MessageBoxRequest&) { shownUnderBox = rig.view.windowShown(); });
    rig.open();
    const std::filesystem::path images = rig.programFolder / "Images";
    // The check is asked exactly once, for the Images folder under the rig's program folder.
    EXPECT_EQ(rig.folderCheck.asked, std::vector<std::filesystem::path>{images});
    ASSERT_EQ(rig.messages.requests().size(), 1u);
    EXPECT_EQ(
        rig.messages.requests()[0].text,
        "Quintarn saves its frames beside itself, in " + utf8FromPath(images) +
            ", and cannot write there (Access is denied). Move the Quintarn folder somewhere you can write, "
            "such as your Documents folder, and start it from there.");
    EXPECT_EQ(rig.messages.requests()[0].title, "Quintarn (250 Edition)");
    EXPECT_TRUE(shownUnderBox);
    EXPECT_EQ(rig.view.text(ControlId::Label2), "Timer Stopped");

    // A second rig with no reason set: the folder is still checked once, and no message box opens.
    FaceTestRig writable;
    writable.open();
    EXPECT_EQ(writable.folderCheck.asked.size(), 1u);
    EXPECT_TRUE(writable.messages.requests().empty());
}

TEST(StartupOrder, AConnectedIndexOutsideTheListSelectsNothing)
{
    // -1 means none, 2 is one past the last of the two entries, and 7 is far past. The journal
    // check shows the logic itself writes -1 for each, rather than passing 2 or 7 on for the view
    // to reject.
    for (const int connected : {-1, 2, 7}) {
        FaceTestRig rig;
        rig.control.setDrivers(std::vector<std::string>{"Webcam", "Capture card"}, connected);
        rig.open();
        EXPECT_EQ(rig.view.listEntries(ControlId::cbDriver),
                  (std::vector<std::string>{"Webcam", "Capture card"}));
        EXPECT_EQ(rig.view.listSelection(ControlId::cbDriver), -1) << connected;
        EXPECT_TRUE(rig.view.journalOf("setListSelection cbDriver -1").size() == 1u) << connected;
    }
}

// The first pass sets each setting opposite to its box's design tick, so a start-up that left the
// design value in place would fail. The second pass checks that the designed values still come
// through.
TEST(StartupSettings, BoxesMirrorTheControlWhateverTheirDesignValue)
{
    // Every setting the opposite of the box's design value, then every setting as designed.
    struct Box {
        ControlId box;
        bool designTicked;
        // Pointer to the fake's setter, so one table drives both the setting and the tick expected
        // for it.
        void (FakeCaptureControl::*setter)(bool);
    };
    const Box boxes[] = {{ControlId::chkAutoSize, true, &FakeCaptureControl::setAutoSize},
                         {ControlId::chkCenter, true, &FakeCaptureControl::setAutoCenter},
                         {ControlId::chkStretch, false, &FakeCaptureControl::setStretchPreview},
                         {ControlId::chkAudio, false, &FakeCaptureControl::setCaptureAudio},
                         {ControlId::chkPreRoll, false, &FakeCaptureControl::setPreciseCaptureControl},
                         {ControlId::chkUserConfirm, false, &FakeCaptureControl::setConfirmCapture},
                         {ControlId::chkPreview, false, &FakeCaptureControl::setPreviewEnabled},
                         {ControlId::chkFrameCallback, false, &FakeCaptureControl::setFrameEventsEnabled}};
    for (const bool opposite : {true, false}) {
        FaceTestRig rig;
        for (const Box& box : boxes) {
            (rig.control.*box.setter)(opposite ? !box.designTicked : box.designTicked);
        }
        rig.open();
        for (const Box& box : boxes) {
            EXPECT_EQ(rig.view.isTicked(box.box), opposite ? !box.designTicked : box.designTicked)
                << MainWindowControls::of(box.box).name;
        }
        for (const auto& call : rig.control.calls()) {
            // rfind with position 0 matches only at the start, so this fails for any logged call
            // whose name begins with "set": start-up must only read settings.
            EXPECT_NE(call.rfind("set", 0), 0u) << "start-up wrote a setting: " << call;
        }
    }
}

// Start-up leaves the designed captions, every hover button hidden, and no timer armed, either on
// the fake clock or in the engine.
TEST(StartupFace, StartsFromTheDesignedCaptionsWithEveryTimerOff)
{
    FaceTestRig rig;
    MainWindowLogic& logic = rig.open();
    EXPECT_EQ(rig.view.text(ControlId::Label1), "1");
    EXPECT_EQ(rig.view.text(ControlId::Label7), "/250");
    EXPECT_EQ(rig.view.text(ControlId::Label4), "5");
    EXPECT_EQ(rig.view.text(ControlId::Label5), " Secs");
    EXPECT_EQ(rig.view.text(ControlId::Label6), "0");
    EXPECT_EQ(rig.view.text(ControlId::Label2), "Timer Stopped");
    for (const ControlId button : MainWindowControls::kHoverButtons) {
        EXPECT_FALSE(rig.view.isShown(button)) << MainWindowControls::of(button).name;
    }
    EXPECT_EQ(rig.clock.armedTimerCount(), 0);
    // Engine timers are numbered from 1 to kTimerCount inclusive.
    for (int number = 1; number <= TimeLapseEngine::kTimerCount; ++number) {
        EXPECT_FALSE(logic.engine().timer(number).isEnabled()) << "Timer" << number;
    }
    // The run state is the captions: Start writes them through the view.
    logic.controlClicked(ControlId::Command1);
    // Clicking Command1 moves Label1 from "1" to "2" and Label2 to "Working...", and both are read
    // back from the view.
    EXPECT_EQ(rig.view.text(ControlId::Label1), "2");
    EXPECT_EQ(rig.view.text(ControlId::Label2), "Working...");
}

}  // namespace
}  // namespace quintarn::testing

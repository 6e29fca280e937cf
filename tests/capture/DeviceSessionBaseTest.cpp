// The rules every capture control keeps over its device session, whatever its device layer: the
// list of devices, connecting and switching formats, the dialogs' refusals, the status text,
// remembered camera settings, saves and restarts. A session over devices in memory stands in for
// the GStreamer and Media Foundation ones.
#include "capture/DeviceSessionBase.h"

#include "capture/CaptureControlBase.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "support/FailureOf.h"
#include "support/MemoryControlSet.h"
#include "support/RecordingCaptureEvents.h"
#include "support/ScriptedDialogs.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintarn {
namespace {

using namespace std::chrono_literals;
using testing::failureOf;

// camera() lists kLarge first, so a first connection to a camera runs in kLarge.
const VideoFormat kLarge{"MJPG", 1280, 720, 30, 1};
const VideoFormat kSmall{"YUY2", 320, 240, 15, 1};
// MemorySession::startDevice throws for this format on any device, so it stands for a format a
// device lists but will not run in.
const VideoFormat kRefused{"NV12", 640, 480, 30, 1};

// A device in memory: it starts in any format it lists but kRefused, and each start gives it new
// controls at their defaults, as a camera plugged in again has.
class MemoryDevice {
public:
    MemoryDevice(std::string name, std::vector<VideoFormat> formats, bool withControls = true)
        : name_(std::move(name)), formats_(std::move(formats)), withControls_(withControls)
    {
    }
    std::string displayName() const { return name_; }
    std::string location() const { return "memory"; }
    const std::vector<VideoFormat>& formats() const { return formats_; }
    // Each call hands out a new control set at its defaults and keeps a raw pointer to it in
    // lastControls; a device made without controls yields null, which the dialog tests treat as a
    // device without settings.
    std::unique_ptr<DeviceControlSet> freshControls()
    {
        if (!withControls_) {
            return nullptr;
        }
        auto controls = std::make_unique<testing::MemoryControlSet>();
        lastControls = controls.get();
        return controls;
    }

    testing::MemoryControlSet* lastControls = nullptr;  // of the newest start; owned by the session

private:
    std::string name_;
    std::vector<VideoFormat> formats_;
    bool withControls_;
};

// Implements the device hooks over MemoryDevice so the base session's rules run unchanged: starts
// are recorded, refusals are thrown, and failures and silence are set by the test.
class MemorySession final : public DeviceSessionOf<MemoryDevice> {
public:
    // One entry per startDevice call, refused ones included, so tests can count attempts and check
    // what each attempt was given.
    struct Start {
        int index;
        VideoFormat format;
        std::chrono::milliseconds firstPictureTimeout;
    };

    // The session uses a default Timeouts{}, the same values the tests read back through
    // Timeouts{}.connect and Timeouts{}.firstFrame.
    MemorySession(std::vector<std::shared_ptr<MemoryDevice>> devices, CaptureEvents& events,
                  const CaptureSettings& settings)
        : DeviceSessionOf(std::move(devices), events, settings, Timeouts{})
    {
    }
    // Calling release here runs this class's override; from the base destructor a virtual call
    // would no longer reach it.
    ~MemorySession() override { release(); }

    std::vector<VideoFormat> formatsOf(int index) override { return device(index).formats(); }
    // Connected means a start succeeded and no failRunning came after it; a failed device stays
    // running_ but does not count as connected.
    bool isConnected() const override { return running_ && !failed_; }
    void applySettings() override {}

    // The running device fails, as a stream or pipeline reports it.
    void failRunning(const std::string& why)
    {
        failed_ = true;
        lastFailure_ = why;
        // reportLoss is called on every failRunning; the loss test expects only the first of two
        // calls per connection to become an error event.
        reportLoss(why);
    }
    using DeviceSessionBase::restartWhenDue;
    // A save: `take` stands in for the device layer's picture.
    std::string save(const std::string& path, const std::function<std::string()>& take = {}) const
    {
        // pictureForSave gets whether the device runs and a callback that receives the time a
        // picture is settled by; the callback records that time for the wait test and returns
        // take's result, or "picture" when no take is given.
        return pictureForSave(path, running_, [&](Clock::time_point settledBy) {
            settledBy_ = settledBy;
            return take ? take() : std::string("picture");
        });
    }

    std::vector<Start> starts;
    bool refuseEveryStart = false;  // as a device that went away
    Clock::duration silence{};      // since the newest picture of the running device
    // Mutable because save is const yet records the settled-by time.
    mutable Clock::time_point settledBy_;

private:
    void release() override
    {
        releaseControls();
        running_ = false;
    }
    void startDevice(int index, const VideoFormat& format, std::chrono::milliseconds firstPictureTimeout,
                     RestartCount count) override
    {
        // Recorded before any refusal, so a refused start still counts in starts.
        starts.push_back({index, format, firstPictureTimeout});
        // The refusal names the device and the format, for example "Front does not start in " plus
        // kSmall.describe(), which the restart test reads back through describe().
        if (refuseEveryStart || format == kRefused) {
            throw CaptureError(device(index).displayName() + " does not start in " + format.describe());
        }
        running_ = true;
        failed_ = false;
        // count is handed through unchanged, so a restart's attempt number reaches the base
        // session.
        becameConnected(index, format, count);
    }
    VideoFormat firstFormatOf(int index) override
    {
        // A device with no formats has no first one; the empty-device test expects this text to be
        // reported without any start.
        if (device(index).formats().empty()) {
            throw CaptureError(device(index).displayName() + " offers no picture format");
        }
        return device(index).formats().front();
    }
    std::unique_ptr<DeviceControlSet> runningControls() override
    {
        // Every call returns a new control set from the connected device, so any setting the user
        // made must be applied again by the session after each start.
        return device(connectedIndex()).freshControls();
    }
    std::optional<Clock::duration> silentFor() const override
    {
        // A stopped device has no silence at all; while it runs, the silence the test sets decides
        // whether restartWhenDue finds it stalled.
        return running_ ? std::optional(silence) : std::nullopt;
    }
    void showPreviewOn(PreviewSink*) override {}

    bool running_ = false;
    bool failed_ = false;
};

// A capture control over the memory session; `capturing` stands in for a capture that runs.
class MemoryControl final : public CaptureControlBase {
public:
    explicit MemoryControl(std::vector<std::shared_ptr<MemoryDevice>> devices)
        : session_(std::move(devices), events_, settings_)
    {
    }
    void setDialogPort(DeviceDialogPort* dialogs) { dialogs_ = dialogs; }
    MemorySession& memory() { return session_; }

    void setPreviewSink(PreviewSink* preview) override
    {
        preview_ = preview;
        session_.setPreviewSink(preview);
    }
    void ShowCompressionDialog() override {}
    void StartCapture() override {}
    void ProceedCapture() override {}
    void AbortCapture() override {}
    void StopCapture() override {}
    void SaveFrameDIB(const std::string&) override {}
    void SaveCaptureFileAs(const std::string&) override {}

    std::vector<AudioSourceChoice> audio;
    bool capturing = false;

private:
    MemorySession& session() override { return session_; }
    VideoFormat videoFormat() const override { return session_.videoFormat(); }
    std::vector<AudioSourceChoice> audioSources() override { return audio; }
    // The refusal is built from change, so "change the device" gives "Cannot change the device
    // while a capture is running"; with capturing false nothing is refused.
    void requireIdle(const char* change) const override
    {
        if (capturing) {
            throw CaptureError(std::string("Cannot ") + change + " while a capture is running");
        }
    }

    MemorySession session_;
};

// Every camera lists kLarge, kSmall and kRefused in this order: three formats for the format
// dialog, kLarge first.
std::shared_ptr<MemoryDevice> camera(const std::string& name, bool withControls = true)
{
    return std::make_shared<MemoryDevice>(name, std::vector<VideoFormat>{kLarge, kSmall, kRefused},
                                          withControls);
}

class CaptureControlBaseTest : public ::testing::Test {
protected:
    // A control over `devices`, wired to the events and dialogs, connected to the first.
    MemoryControl& make(std::vector<std::shared_ptr<MemoryDevice>> devices, bool connect = true)
    {
        // Each call replaces the previous control, so a reference from an earlier make must not be
        // used after the next one.
        control = std::make_unique<MemoryControl>(std::move(devices));
        control->setEventSink(&events);
        control->setDialogPort(&dialogs);
        if (connect) {
            // With connect false the control has a device list but nothing running, for the tests
            // of what an unconnected control says.
            control->setDriverIndex(0);
        }
        return *control;
    }

    testing::RecordingEvents events;
    testing::ScriptedDialogs dialogs;
    std::unique_ptr<MemoryControl> control;
};

TEST_F(CaptureControlBaseTest, AnIndexOutsideTheListIsRefusedAndTheDeviceStays)
{
    auto& c = make({camera("Front"), camera("Back")});
    EXPECT_EQ(c.DriverCount(), 2);
    EXPECT_EQ(c.DriverName(1), "Back");
    // With two devices both -1 and 2 lie outside the list; DriverName and setDriverIndex must
    // refuse each with the same text.
    for (int index : {-1, 2}) {
        const std::string expected = "There is no video capture device number " + std::to_string(index);
        EXPECT_EQ(failureOf([&] { c.DriverName(index); }), expected);

        const std::size_t startsBefore = c.memory().starts.size();
        // Cleared for each index so that only the one error event of this refusal is counted.
        events.errors.clear();
        try {
            c.setDriverIndex(index);
            ADD_FAILURE() << "index " << index << " must be refused";
        } catch (const CaptureError& error) {
            EXPECT_EQ(error.description(), expected);
            EXPECT_EQ(error.code(), CaptureErrorCode::kConnectFailed);
        }
        ASSERT_EQ(events.errors.size(), 1u) << "index " << index;
        EXPECT_EQ(events.errors[0].code, CaptureErrorCode::kConnectFailed);
        EXPECT_EQ(events.errors[0].text, expected);
        // The refusal comes before any start, and the first device stays chosen.
        EXPECT_EQ(c.memory().starts.size(), startsBefore) << "no device was touched";
        EXPECT_EQ(c.DriverIndex(), 0);
    }
}

TEST_F(CaptureControlBaseTest, TheConnectedDeviceIsConnectedAgainOnlyWhenItDoesNotRun)
{
    // On a running device setDriverIndex to its own index starts nothing and reports no status;
    // after a failure the same call starts it once and reports one status.
    for (bool failed : {false, true}) {
        auto& c = make({camera("Front")});
        if (failed) {
            c.memory().failRunning("Front stopped");
        }
        const std::size_t startsBefore = c.memory().starts.size();
        events.statuses.clear();
        c.setDriverIndex(0);
        EXPECT_EQ(c.memory().starts.size(), startsBefore + (failed ? 1 : 0)) << "failed: " << failed;
        EXPECT_EQ(events.statuses.size(), failed ? 1u : 0u) << "failed: " << failed;
        EXPECT_TRUE(c.memory().isConnected());
    }
}

TEST_F(CaptureControlBaseTest, EachDeviceKeepsTheFormatChosenForIt)
{
    auto& c = make({camera("Front"), camera("Back")});
    EXPECT_EQ(c.currentFormat(), kLarge) << "a first connection takes the device's first format";
    c.applyFormat(kSmall);
    c.setDriverIndex(1);
    EXPECT_EQ(c.currentFormat(), kLarge);
    c.setDriverIndex(0);
    EXPECT_EQ(c.currentFormat(), kSmall);
    EXPECT_EQ(events.statuses.back().code, CaptureStatusCode::kConnected);
    EXPECT_EQ(events.statuses.back().text, "Connected to Front: " + kSmall.describe());

    // A format the device refuses when it starts is not remembered: the old one runs on.
    EXPECT_EQ(
        failureOf([&] { c.applyFormat(kRefused); }).rfind("Cannot switch Front to " + kRefused.describe(), 0),
        0u);
    EXPECT_EQ(c.currentFormat(), kSmall);
    // Switching away and back shows that Front remembers kSmall, not the refused kRefused.
    c.setDriverIndex(1);
    c.setDriverIndex(0);
    EXPECT_EQ(c.currentFormat(), kSmall);
}

TEST_F(CaptureControlBaseTest, ADeviceWhoseFirstFormatIsUnknownLeavesTheConnectedOneRunning)
{
    // Empty lists no formats, so firstFormatOf throws before any start.
    auto& c = make({camera("Front"), std::make_shared<MemoryDevice>("Empty", std::vector<VideoFormat>{})});
    const std::size_t startsBefore = c.memory().starts.size();
    try {
        c.setDriverIndex(1);
        ADD_FAILURE() << "a device without formats cannot connect";
    } catch (const CaptureError& error) {
        // The thrown text puts "Could not connect to Empty: " before the reason, while the error
        // event carries the bare reason.
        EXPECT_EQ(error.description(), "Could not connect to Empty: Empty offers no picture format");
        EXPECT_EQ(error.code(), CaptureErrorCode::kConnectFailed);
    }
    ASSERT_FALSE(events.errors.empty());
    EXPECT_EQ(events.errors.back().text, "Empty offers no picture format");
    EXPECT_EQ(c.memory().starts.size(), startsBefore) << "nothing was switched";
    EXPECT_EQ(c.DriverIndex(), 0);
    EXPECT_TRUE(c.memory().isConnected());
}

TEST_F(CaptureControlBaseTest, ACaptureKeepsTheDeviceAndItsFormat)
{
    auto& c = make({camera("Front"), camera("Back")});
    c.capturing = true;
    // A ready answer means the format dialog would return kSmall if it were shown; the empty
    // offeredFormats check below shows it was not.
    dialogs.formatAnswer = kSmall;
    struct Case {
        const char* call;
        std::function<void()> run;
        std::string refusal;
    };
    const std::vector<Case> cases{
        {"setDriverIndex", [&] { c.setDriverIndex(1); },
         "Cannot change the device while a capture is running"},
        {"applyFormat", [&] { c.applyFormat(kSmall); },
         "Cannot change the video format while a capture is running"},
        {"ShowFormatDialog", [&] { c.ShowFormatDialog(); },
         "Cannot change the video format while a capture is running"},
    };
    for (const Case& test : cases) {
        const std::size_t startsBefore = c.memory().starts.size();
        EXPECT_EQ(failureOf(test.run), test.refusal) << test.call;
        EXPECT_EQ(c.memory().starts.size(), startsBefore) << test.call;
    }
    EXPECT_TRUE(dialogs.offeredFormats.empty()) << "the format dialog was not shown";
    EXPECT_EQ(failureOf([&] { c.setDriverIndex(5); }), "There is no video capture device number 5")
        << "an index outside the list is told before the capture";
}

TEST_F(CaptureControlBaseTest, TheDialogsSayWhyTheyCannotOpen)
{
    struct Case {
        const char* name;
        bool dialogPort;
        bool connect;
        bool withControls;
        std::string sourceDialog;  // what ShowSourceDialog throws; empty: it opens
        std::string formatDialog;  // what ShowFormatDialog throws; empty: it opens
    };
    const std::vector<Case> cases{
        {"no dialog port", false, true, true, "The device dialogs cannot be shown here",
         "The device dialogs cannot be shown here"},
        {"nothing connected", true, false, true, "No video capture device is connected",
         "No video capture device is connected"},
        {"a device without settings", true, true, false, "Front has no settings to adjust", ""},
        {"a device with settings", true, true, true, "", ""},
    };
    for (const Case& test : cases) {
        // Reset for each case so sourceDialogs and offeredFormats hold only this case's dialogs.
        dialogs = {};
        auto& c = make({camera("Front", test.withControls)}, test.connect);
        if (!test.dialogPort) {
            c.setDialogPort(nullptr);
        }
        // A source dialog is offered only for a connected device with controls; the format dialog
        // still opens for a device without settings.
        EXPECT_EQ(c.HasSourceDialog(), test.connect && test.withControls) << test.name;
        EXPECT_EQ(failureOf([&] { c.ShowSourceDialog(); }), test.sourceDialog) << test.name;
        EXPECT_EQ(failureOf([&] { c.ShowFormatDialog(); }), test.formatDialog) << test.name;
        if (test.sourceDialog.empty()) {
            EXPECT_EQ(dialogs.sourceDialogs, std::vector<std::string>{"Front"}) << test.name;
        }
        if (test.formatDialog.empty()) {
            // All three of camera()'s formats are offered, with kLarge shown as the current one.
            EXPECT_EQ(dialogs.offeredFormats.size(), 3u) << test.name;
            EXPECT_EQ(dialogs.shownFormat, kLarge) << test.name;
        }
    }
    // applyFormat without a connected device is refused with the same text as the dialogs.
    EXPECT_EQ(failureOf([&] { make({camera("Front")}, false).applyFormat(kSmall); }),
              "No video capture device is connected");
}

TEST_F(CaptureControlBaseTest, WhatTheControlOffersFollowsTheConnectedDevice)
{
    struct Case {
        const char* name;
        std::vector<VideoFormat> formats;
        bool connect;
        std::vector<AudioSourceChoice> audio;
        bool formatDialog;
        bool displayDialog;
    };
    const std::vector<Case> cases{
        {"two formats", {kLarge, kSmall}, true, {}, true, true},
        {"one format: nothing to choose", {kLarge}, true, {}, false, true},
        {"nothing connected", {kLarge, kSmall}, false, {}, false, false},
        {"an audio source", {kLarge}, true, {{"Microphone"}}, false, true},
    };
    for (const Case& test : cases) {
        // Built unconnected so that the nothing-connected case can skip setDriverIndex.
        auto& c = make({std::make_shared<MemoryDevice>("Front", test.formats)}, false);
        c.audio = test.audio;
        if (test.connect) {
            c.setDriverIndex(0);
        }
        // The format dialog needs a connected device with more than one format, while the display
        // dialog needs only a connection.
        EXPECT_EQ(c.HasFormatDialog(), test.formatDialog) << test.name;
        EXPECT_EQ(c.HasDisplayDialog(), test.displayDialog) << test.name;
        EXPECT_EQ(c.HasAudio(), !test.audio.empty()) << test.name;
        EXPECT_EQ(failureOf([&] { c.ShowAudioDialog(); }),
                  test.audio.empty() ? "There is no audio source" : "")
            << test.name;
    }
    // dialogs is not reset between these cases, so this counts the one audio dialog that the last
    // case opened.
    EXPECT_EQ(dialogs.offeredAudioSources.size(), 1u);
    EXPECT_EQ(dialogs.offeredAudioSources[0].displayName, "Microphone");
}

TEST_F(CaptureControlBaseTest, TheStatusTextTellsTheDeviceOrWhyNothingRuns)
{
    {
        // With an empty device list the status says so until a failure reason is set, which then
        // replaces it.
        auto& c = make({}, false);
        EXPECT_EQ(c.InfoText(), "No video capture device");
        c.memory().setFailure("GStreamer cannot start");
        EXPECT_EQ(c.InfoText(), "GStreamer cannot start");
    }
    auto& c = make({camera("Front"), camera("Back")}, false);
    EXPECT_EQ(c.InfoText(), "No video capture device is connected");
    c.setDriverIndex(0);
    // Once connected, the text is the name, the location in brackets and the running format; after
    // a failure the reason takes the format's place.
    EXPECT_EQ(c.InfoText(), "Front (memory): " + kLarge.describe());
    c.memory().failRunning("Front stopped sending pictures");
    EXPECT_EQ(c.InfoText(), "Front (memory): Front stopped sending pictures");

    // A device that fails to start while the one before it no longer runs stays chosen.
    c.memory().refuseEveryStart = true;
    // Starting Back fails and Front, no longer running, is not started again, so Front stays
    // chosen and keeps its earlier reason.
    EXPECT_NE(failureOf([&] { c.setDriverIndex(1); }), "");
    EXPECT_EQ(c.DriverIndex(), 0);
    EXPECT_EQ(c.InfoText(), "Front (memory): Front stopped sending pictures");
}

TEST_F(CaptureControlBaseTest, CameraSettingsComeBackWithTheirDeviceOnly)
{
    auto front = camera("Front");
    auto back = camera("Back");
    auto& c = make({front, back});
    // The scripted source dialog sets brightness to 90 on the control set the session hands it,
    // here Front's.
    dialogs.onSourceDialog = [](DeviceControlSet& controls) {
        controls.setValue(testing::MemoryControlSet::kBrightness, 90);
    };
    c.ShowSourceDialog();
    EXPECT_EQ(front->lastControls->value(testing::MemoryControlSet::kBrightness), 90);

    c.setDriverIndex(1);
    // Back's new control set has nothing applied to it.
    EXPECT_TRUE(back->lastControls->applied.empty()) << "another device starts with its own settings";
    c.setDriverIndex(0);
    // This start gave Front a new control set at its defaults, so reading 90 means the session
    // applied the remembered value again.
    EXPECT_EQ(front->lastControls->value(testing::MemoryControlSet::kBrightness), 90)
        << "connected again, the device gets the user's value back";
}

TEST(DeviceSessionBase, ASaveSaysWhyThereIsNoPicture)
{
    const std::string path = "/pictures/TimeLapse_001.BMP";
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<MemoryDevice>> devices;
        std::string failure;  // set as the reason nothing runs; empty: none
        std::string why;
    };
    const std::vector<Case> cases{
        {"no device at all", {}, "", "there is no video capture device"},
        {"none connected", {camera("Front")}, "", "no video capture device is connected"},
        {"a reason known",
         {camera("Front")},
         "Front is held by another program",
         "Front is held by another program"},
    };
    // Each case gets its own events, settings and session, so a failure reason set in one case
    // cannot reach the next.
    for (const Case& test : cases) {
        testing::RecordingEvents events;
        const CaptureSettings settings;
        MemorySession session(test.devices, events, settings);
        if (!test.failure.empty()) {
            session.setFailure(test.failure);
        }
        // Each expected message is "Cannot save a frame to ", the path, ": " and the reason: no
        // devices, none connected, or the failure that was set.
        EXPECT_EQ(failureOf([&] { session.save(path); }), "Cannot save a frame to " + path + ": " + test.why)
            << test.name;
    }
}

TEST(DeviceSessionBase, ASaveWaitsForASettledPictureOnlyRightAfterConnecting)
{
    testing::RecordingEvents events;
    const CaptureSettings settings;
    MemorySession session({camera("Front")}, events, settings);
    const std::string path = "/pictures/TimeLapse_001.BMP";
    // before and after bracket connect, so settledBy_ must lie firstFrame after the moment of
    // connecting: a save right after connecting waits until then for a settled picture.
    const auto before = DeviceSessionBase::Clock::now();
    session.connect(0);
    const auto after = DeviceSessionBase::Clock::now();
    EXPECT_EQ(session.save(path), "picture");
    const auto firstFrame = DeviceSessionBase::Timeouts{}.firstFrame;
    EXPECT_GE(session.settledBy_, before + firstFrame);
    EXPECT_LE(session.settledBy_, after + firstFrame);

    // The device layer's failure reaches the save with its own code.
    try {
        // take fails with code 42; the save puts the path before the description but keeps that
        // code.
        session.save(path,
                     []() -> std::string { throw CaptureError("No new picture from Front for 3 s", 42); });
        ADD_FAILURE() << "the device layer's failure must reach the save";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(),
                  "Cannot save a frame to " + path + ": No new picture from Front for 3 s");
        EXPECT_EQ(error.code(), 42);
    }
}

TEST(DeviceSessionBase, ALossIsToldOnceUntilTheDeviceConnectsAgain)
{
    testing::RecordingEvents events;
    const CaptureSettings settings;
    MemorySession session({camera("Front")}, events, settings);
    session.connect(0);
    session.failRunning("Front stopped");
    // A second loss of the same running device is not reported again.
    session.failRunning("Front stopped");
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].code, CaptureErrorCode::kDeviceFailed);
    EXPECT_EQ(events.errors[0].text, "Front stopped");

    // Connecting again lets the next loss be reported.
    session.connect(0);
    session.failRunning("Front stopped again");
    ASSERT_EQ(events.errors.size(), 2u);
    EXPECT_EQ(events.errors[1].text, "Front stopped again");
}

TEST(DeviceSessionBase, ASilentDeviceIsStartedAgainWithoutWaitingInItsFormatAndSettings)
{
    for (bool restarts : {true, false}) {
        testing::RecordingEvents events;
        const CaptureSettings settings;
        auto front = camera("Front");
        MemorySession session({front, camera("Back")}, events, settings);
        // With nothing connected there is no silence to judge, so nothing starts.
        session.restartWhenDue();
        EXPECT_TRUE(session.starts.empty()) << "nothing is connected to start again";

        session.connect(0);
        // A connection's start waits Timeouts{}.connect for the first picture.
        EXPECT_EQ(session.starts.back().firstPictureTimeout, DeviceSessionBase::Timeouts{}.connect)
            << "a connection waits for the first picture";
        // changeFormat starts the device again in kSmall, which is why starts holds two entries
        // before any restart.
        session.changeFormat(kSmall);
        session.controls()->setValue(testing::MemoryControlSet::kBrightness, 70);
        // One second short of kStallAfter, so no restart is due yet.
        session.silence = RestartSchedule::kStallAfter - 1s;
        session.restartWhenDue();
        ASSERT_EQ(session.starts.size(), 2u) << "still within its time";

        // In the false pass every start is refused, so the restart attempt fails but is still
        // recorded.
        session.refuseEveryStart = !restarts;
        // One second past kStallAfter, restartWhenDue makes exactly one attempt.
        session.silence = RestartSchedule::kStallAfter + 1s;
        session.restartWhenDue();
        ASSERT_EQ(session.starts.size(), 3u) << "restarts: " << restarts;
        EXPECT_EQ(session.starts.back().index, 0);
        EXPECT_EQ(session.starts.back().format, kSmall);
        EXPECT_EQ(session.starts.back().firstPictureTimeout, 0ms) << "the window never waits on it";
        EXPECT_EQ(events.statuses.back().code, CaptureStatusCode::kRestarting);
        // The restart is announced as a kRestarting status that names the silence and counts the
        // attempt.
        EXPECT_EQ(events.statuses.back().text,
                  "No new picture from Front for 6 s: starting it again (attempt 1 of 5)");
        // Front stays the connected index whether or not the restart worked.
        EXPECT_EQ(session.connectedIndex(), 0) << "restarts: " << restarts;
        EXPECT_EQ(session.isConnected(), restarts);
        if (restarts) {
            // The restart made a new control set, and the brightness set before it came back.
            EXPECT_EQ(front->lastControls->value(testing::MemoryControlSet::kBrightness), 70);
        } else {
            // Still the device chosen, with the reason it does not run.
            EXPECT_EQ(session.describe(), "Front (memory): Front does not start in " + kSmall.describe());
            EXPECT_EQ(session.format(), kSmall);
        }
    }
}

}  // namespace
}  // namespace quintarn

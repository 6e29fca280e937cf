// The rules every device session keeps, whatever its device layer: saves, the loss of the
// device, and restarts. A session over devices in memory stands in for the GStreamer and Media
// Foundation ones.
#include "capture/DeviceSessionBase.h"

#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "support/MemoryControlSet.h"
#include "support/RecordingCaptureEvents.h"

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

const VideoFormat kLarge{"MJPG", 1280, 720, 30, 1};
const VideoFormat kSmall{"YUY2", 320, 240, 15, 1};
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

class MemorySession final : public DeviceSessionOf<MemoryDevice> {
public:
    struct Start {
        int index;
        VideoFormat format;
        std::chrono::milliseconds firstPictureTimeout;
    };

    MemorySession(std::vector<std::shared_ptr<MemoryDevice>> devices, CaptureEvents& events,
                  const CaptureSettings& settings)
        : DeviceSessionOf(std::move(devices), events, settings, Timeouts{})
    {
    }
    ~MemorySession() override { release(); }

    std::vector<VideoFormat> formatsOf(int index) override { return device(index).formats(); }
    bool isConnected() const override { return running_ && !failed_; }
    void applySettings() override {}

    // The running device fails, as a stream or pipeline reports it.
    void failRunning(const std::string& why)
    {
        failed_ = true;
        lastFailure_ = why;
        reportLoss(why);
    }
    using DeviceSessionBase::restartWhenDue;
    // A save: `take` stands in for the device layer's picture.
    std::string save(const std::string& path, const std::function<std::string()>& take = {}) const
    {
        return pictureForSave(path, running_, [&](Clock::time_point settledBy) {
            settledBy_ = settledBy;
            return take ? take() : std::string("picture");
        });
    }

    std::vector<Start> starts;
    bool refuseEveryStart = false;  // as a device that went away
    Clock::duration silence{};      // since the newest picture of the running device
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
        starts.push_back({index, format, firstPictureTimeout});
        if (refuseEveryStart || format == kRefused) {
            throw CaptureError(device(index).displayName() + " does not start in " + format.describe());
        }
        running_ = true;
        failed_ = false;
        becameConnected(index, format, count);
    }
    VideoFormat firstFormatOf(int index) override
    {
        if (device(index).formats().empty()) {
            throw CaptureError(device(index).displayName() + " offers no picture format");
        }
        return device(index).formats().front();
    }
    std::unique_ptr<DeviceControlSet> runningControls() override
    {
        return device(connectedIndex()).freshControls();
    }
    std::optional<Clock::duration> silentFor() const override
    {
        return running_ ? std::optional(silence) : std::nullopt;
    }
    void showPreviewOn(PreviewSink*) override {}

    bool running_ = false;
    bool failed_ = false;
};

std::shared_ptr<MemoryDevice> camera(const std::string& name, bool withControls = true)
{
    return std::make_shared<MemoryDevice>(name, std::vector<VideoFormat>{kLarge, kSmall, kRefused},
                                          withControls);
}

// The description of what `call` throws; empty when it throws nothing.
std::string failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CaptureError& error) {
        return error.description();
    }
    return {};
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
    for (const Case& test : cases) {
        testing::RecordingEvents events;
        const CaptureSettings settings;
        MemorySession session(test.devices, events, settings);
        if (!test.failure.empty()) {
            session.setFailure(test.failure);
        }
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
    const auto before = DeviceSessionBase::Clock::now();
    session.connect(0);
    const auto after = DeviceSessionBase::Clock::now();
    EXPECT_EQ(session.save(path), "picture");
    const auto firstFrame = DeviceSessionBase::Timeouts{}.firstFrame;
    EXPECT_GE(session.settledBy_, before + firstFrame);
    EXPECT_LE(session.settledBy_, after + firstFrame);

    // The device layer's failure reaches the save with its own code.
    try {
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
    session.failRunning("Front stopped");
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].code, CaptureErrorCode::kDeviceFailed);
    EXPECT_EQ(events.errors[0].text, "Front stopped");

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
        session.restartWhenDue();
        EXPECT_TRUE(session.starts.empty()) << "nothing is connected to start again";

        session.connect(0);
        EXPECT_EQ(session.starts.back().firstPictureTimeout, DeviceSessionBase::Timeouts{}.connect)
            << "a connection waits for the first picture";
        session.changeFormat(kSmall);
        session.controls()->setValue(testing::MemoryControlSet::kBrightness, 70);
        session.silence = RestartSchedule::kStallAfter - 1s;
        session.restartWhenDue();
        ASSERT_EQ(session.starts.size(), 2u) << "still within its time";

        session.refuseEveryStart = !restarts;
        session.silence = RestartSchedule::kStallAfter + 1s;
        session.restartWhenDue();
        ASSERT_EQ(session.starts.size(), 3u) << "restarts: " << restarts;
        EXPECT_EQ(session.starts.back().index, 0);
        EXPECT_EQ(session.starts.back().format, kSmall);
        EXPECT_EQ(session.starts.back().firstPictureTimeout, 0ms) << "the window never waits on it";
        EXPECT_EQ(events.statuses.back().code, CaptureStatusCode::kRestarting);
        EXPECT_EQ(events.statuses.back().text,
                  "No new picture from Front for 6 s: starting it again (attempt 1 of 5)");
        EXPECT_EQ(session.connectedIndex(), 0) << "restarts: " << restarts;
        EXPECT_EQ(session.isConnected(), restarts);
        if (restarts) {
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

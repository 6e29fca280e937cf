/*
 * Checks DeviceSwitch::run against a table of cases. A previous connection, a request and a set of
 * refusing devices go in, and the exact steps taken, the events reported and the text thrown come
 * out. Steps and events are written to logs as strings, so each case compares whole sequences,
 * order included. Every thrown error is also expected to carry the request's error code.
 */
#include "capture/DeviceSwitch.h"

#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quintarn {
namespace {

const VideoFormat kOld{"YUY2", 640, 480, 30, 1};
const VideoFormat kNew{"MJPG", 1920, 1080, 30, 1};

// A session's steps, written down; devices in `refusing` fail to start.
class RecordedSteps final : public DeviceSwitch::Steps {
public:
    void release() override { log.push_back("release"); }
    // The log line comes before the refusal, so a failed start still appears among the steps.
    void start(int index, const VideoFormat& format) override
    {
        log.push_back("start " + std::to_string(index) + " " + format.describe());
        if (refusing.contains(index)) {
            throw CaptureError("device " + std::to_string(index) + " is busy");
        }
    }
    void keepStopped(int index, const VideoFormat& format, const std::string& failure) override
    {
        // The failure is logged in brackets so that an empty reason shows as "[]", as in the case
        // of a previous device that was not running.
        log.push_back("keep " + std::to_string(index) + " " + format.describe() + " [" + failure + "]");
    }
    std::string deviceName(int index) const override { return "Camera " + std::to_string(index); }

    std::set<int> refusing;
    std::vector<std::string> log;
};

class RecordedEvents final : public CaptureEvents {
public:
    void OnStatus(std::int32_t code, const std::string& text) override
    {
        // Codes are logged as numbers next to the text, so a case's event lines fix both.
        log.push_back("status " + std::to_string(code) + ": " + text);
    }
    void OnError(std::int32_t code, const std::string& text) override
    {
        log.push_back("error " + std::to_string(code) + ": " + text);
    }
    // These callbacks are left empty; only status and error lines reach the log.
    void OnYield() override {}
    void OnFrame(const VideoHeader&) override {}
    void OnVideoStream(const BufferHeader&) override {}
    void OnWaveStream(const BufferHeader&) override {}
    void OnCaptureControl() override {}

    std::vector<std::string> log;
};

TEST(DeviceSwitch, StartsTheNewDeviceOrRollsBackToThePreviousOne)
{
    using Lines = std::vector<std::string>;
    // Builds a connect request for kNew whose prefix begins the thrown description, with the
    // refusal's reason after it, as in "Could not connect to Camera 1: device 1 is busy".
    const auto connect = [](int index) {
        return DeviceSwitch::Request{index, kNew, CaptureStatusCode::kConnected,
                                     CaptureErrorCode::kConnectFailed,
                                     "Could not connect to Camera " + std::to_string(index) + ": "};
    };
    // previous is read as {index, format, running}: false as the third field means the device was
    // not running, and index -1 with an empty format means nothing was connected.
    struct Case {
        const char* name;
        DeviceSwitch::Connection previous;
        DeviceSwitch::Request request;
        std::set<int> refusing;
        Lines steps;
        Lines events;
        std::string thrown;  // empty: none
    };
    const std::vector<Case> cases{
        {"a working device",
         {0, kOld, true},
         connect(1),
         {},
         {"release", "start 1 MJPG 1920 x 1080, 30 fps"},
         {"status 1: Connected to Camera 1: MJPG 1920 x 1080, 30 fps"},
         ""},
        {"a format change",
         {0, kOld, true},
         {0, kNew, CaptureStatusCode::kFormatChanged, CaptureErrorCode::kFormatRefused, "Cannot switch: "},
         {},
         {"release", "start 0 MJPG 1920 x 1080, 30 fps"},
         {"status 2: Video format of Camera 0: MJPG 1920 x 1080, 30 fps"},
         ""},
        {"a failing device: the previous one runs again in its format",
         {0, kOld, true},
         connect(1),
         {1},
         {"release", "start 1 MJPG 1920 x 1080, 30 fps", "start 0 YUY2 640 x 480, 30 fps"},
         {"error 2: device 1 is busy"},
         "Could not connect to Camera 1: device 1 is busy"},
        {"the previous device fails too: it stays chosen, with why",
         {0, kOld, true},
         connect(1),
         {0, 1},
         {"release", "start 1 MJPG 1920 x 1080, 30 fps", "start 0 YUY2 640 x 480, 30 fps",
          "keep 0 YUY2 640 x 480, 30 fps [device 0 is busy]"},
         {"error 2: device 1 is busy", "error 2: device 0 is busy"},
         "Could not connect to Camera 1: device 1 is busy"},
        {"the previous device was not running: it is not started",
         {0, kOld, false},
         connect(1),
         {1},
         {"release", "start 1 MJPG 1920 x 1080, 30 fps", "keep 0 YUY2 640 x 480, 30 fps []"},
         {"error 2: device 1 is busy"},
         "Could not connect to Camera 1: device 1 is busy"},
        {"nothing was connected",
         {-1, {}, false},
         connect(0),
         {0},
         {"release", "start 0 MJPG 1920 x 1080, 30 fps"},
         {"error 2: device 0 is busy"},
         "Could not connect to Camera 0: device 0 is busy"},
    };
    for (const Case& c : cases) {
        RecordedSteps steps;
        steps.refusing = c.refusing;
        RecordedEvents events;
        std::string thrown;
        // thrown stays empty when run returns, which matches the cases that expect no failure.
        try {
            DeviceSwitch::run(steps, events, c.previous, c.request);
        } catch (const CaptureError& error) {
            thrown = error.description();
            EXPECT_EQ(error.code(), c.request.errorCode) << c.name;
        }
        EXPECT_EQ(steps.log, c.steps) << c.name;
        EXPECT_EQ(events.log, c.events) << c.name;
        // In the two-failure case both refusals are reported as events, but only the new device's
        // reason reaches the thrown text.
        EXPECT_EQ(thrown, c.thrown) << c.name;
    }
}

}  // namespace
}  // namespace quintarn

#pragma once

#include "capture/CaptureEvents.h"
#include "capture/VideoFormat.h"

#include <cstdint>
#include <string>

namespace quintarn {

// Switching the connected device, or its format, with roll-back. The old device goes first (one
// camera cannot be opened twice, and cameras on one USB bus share its bandwidth), then the new one
// starts; when it fails, the failure is reported as OnError and the previous device starts again
// in its old format, so the program keeps its picture. A success is reported as OnStatus
// ("Connected to HD Webcam: MJPG 1920 x 1080, 30 fps", "Video format of ..."). Every device
// session switches through it.
class DeviceSwitch {
public:
    // What a session does for a switch.
    class Steps {
    public:
        virtual ~Steps() = default;
        // Stops the running device and releases it.
        virtual void release() = 0;
        // Starts device `index` in `format` and makes it the connected one. Throws CaptureError.
        virtual void start(int index, const VideoFormat& format) = 0;
        // Device `index` in `format` stays the one chosen, though it does not run; `failure`, when
        // not empty, says why.
        virtual void keepStopped(int index, const VideoFormat& format, const std::string& failure) = 0;
        virtual std::string deviceName(int index) const = 0;
    };

    struct Connection {
        int index = -1;  // -1: none
        VideoFormat format;
        bool running = false;
    };

    struct Request {
        int index = 0;
        VideoFormat format;
        std::int32_t statusCode = 0;  // of the OnStatus that reports success
        std::int32_t errorCode = 0;   // of the OnError and the CaptureError that report failure
        std::string failurePrefix;    // "Could not connect to HD Webcam: "
    };

    // Throws CaptureError(failurePrefix + why, errorCode) when the requested device or format fails.
    static void run(Steps& steps, CaptureEvents& events, const Connection& previous, const Request& request);
};

}  // namespace quintarn

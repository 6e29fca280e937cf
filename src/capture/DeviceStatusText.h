#pragma once

#include "capture/VideoFormat.h"

#include <string>

namespace quintarn {

// What the status panel and failed saves say of the device a session is on, the same for every
// capture control: "HD Webcam (/dev/video0): MJPG 1920 x 1080, 30 fps", the reason nothing runs,
// or that there is no device.
class DeviceStatusText {
public:
    struct Session {
        bool anyDevice = false;  // the list holds at least one
        bool chosen = false;     // a device is the session's, running or not
        std::string name;        // of the chosen device
        std::string location;    // of the chosen device; may be empty
        bool running = false;
        VideoFormat format;
        std::string lastFailure;  // why the chosen device (or every device) does not run; may be empty
    };

    // InfoText.
    static std::string describe(const Session& session);
    // Why there is no picture to save when no device runs at all.
    static std::string whyNoPicture(const Session& session);
};

}  // namespace quintarn

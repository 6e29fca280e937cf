#pragma once

#include "capture/CaptureEvents.h"
#include "capture/DeviceDialogPort.h"
#include "capture/VideoFormat.h"

#include <optional>
#include <string>
#include <vector>

namespace quintarn {

// The format dialog's rules, the same for every capture control: what it offers, when a choice
// means a switch, and which formats a device refuses before it is asked.
class FormatChoice {
public:
    // Asks the user for one of `offered`, starting at `current`. The format to switch to; none
    // when the dialog was cancelled, or the format already running was chosen again.
    static std::optional<VideoFormat> ask(DeviceDialogPort& dialogs, const std::string& deviceName,
                                          const std::vector<VideoFormat>& offered, const VideoFormat& current,
                                          bool running);
    // A format the device does not offer is refused: told as OnError and thrown as CaptureError,
    // both with kFormatRefused. A device that cannot list its formats (none offered) is asked.
    static void requireOffered(CaptureEvents& events, const std::string& deviceName,
                               const std::vector<VideoFormat>& offered, const VideoFormat& wanted);
};

}  // namespace quintarn

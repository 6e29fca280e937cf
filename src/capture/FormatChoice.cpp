/*
 * Two format checks: ask turns a dialog result into a switch or nothing, and requireOffered
 * refuses an unlisted format before the device is touched.
 */
#include "capture/FormatChoice.h"

#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"

#include <algorithm>

namespace quintarn {

std::optional<VideoFormat> FormatChoice::ask(DeviceDialogPort& dialogs, const std::string& deviceName,
                                             const std::vector<VideoFormat>& offered,
                                             const VideoFormat& current, bool running)
{
    const auto chosen = dialogs.showFormatDialog(deviceName, offered, current);
    // Choosing the current format again on a stopped device still returns it, so the device can be
    // started in that format.
    if (!chosen || (*chosen == current && running)) {
        return std::nullopt;
    }
    return chosen;
}

void FormatChoice::requireOffered(CaptureEvents& events, const std::string& deviceName,
                                  const std::vector<VideoFormat>& offered, const VideoFormat& wanted)
{
    // An empty list means the device could not say which formats it has, so any wanted format
    // passes.
    if (offered.empty() || std::find(offered.begin(), offered.end(), wanted) != offered.end()) {
        return;
    }
    const std::string message = deviceName + " does not offer " + wanted.describe();
    events.OnError(CaptureErrorCode::kFormatRefused, message);
    throw CaptureError(message, CaptureErrorCode::kFormatRefused);
}

}  // namespace quintarn

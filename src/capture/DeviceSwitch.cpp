/*
 * Performs a switch in a fixed order: release, start the request, and on failure restore or keep
 * the previous device before the exception leaves.
 */
#include "capture/DeviceSwitch.h"

#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"

namespace quintarn {

void DeviceSwitch::run(Steps& steps, CaptureEvents& events, const Connection& previous,
                       const Request& request)
{
    // Released first, so the request's start never competes with the old device.
    steps.release();
    try {
        steps.start(request.index, request.format);
    } catch (const CaptureError& error) {
        const std::string message = error.description();
        events.OnError(request.errorCode, message);
        // Only a device that was running is restarted; one that was chosen but stopped stays
        // stopped.
        if (previous.index >= 0 && previous.running) {
            try {
                steps.start(previous.index, previous.format);
            } catch (const CaptureError& restoreError) {
                // If the restore fails too, the previous device stays chosen with that failure,
                // and a second OnError goes out with kConnectFailed.
                steps.keepStopped(previous.index, previous.format, restoreError.description());
                events.OnError(CaptureErrorCode::kConnectFailed, restoreError.description());
            }
        } else if (previous.index >= 0) {
            steps.keepStopped(previous.index, previous.format, {});
        }
        // Thrown only after the roll-back, whichever branch ran, with the request's prefix and
        // code.
        throw CaptureError(request.failurePrefix + message, request.errorCode);
    }
    // kConnected gives "Connected to ..."; any other status code gives "Video format of ...".
    events.OnStatus(
        request.statusCode,
        (request.statusCode == CaptureStatusCode::kConnected ? "Connected to " : "Video format of ") +
            steps.deviceName(request.index) + ": " + request.format.describe());
}

}  // namespace quintarn

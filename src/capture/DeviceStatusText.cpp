/*
 * Turns a session's facts into text, trying the cases in order: no devices, no chosen device,
 * chosen but not running, running. In each of the first three cases a recorded lastFailure
 * replaces the generic words.
 */
#include "capture/DeviceStatusText.h"

namespace quintarn {

std::string DeviceStatusText::describe(const Session& session)
{
    if (!session.anyDevice) {
        return session.lastFailure.empty() ? "No video capture device" : session.lastFailure;
    }
    if (!session.chosen) {
        return session.lastFailure.empty() ? "No video capture device is connected" : session.lastFailure;
    }
    std::string text = session.name;
    if (!session.location.empty()) {
        text += " (" + session.location + ")";
    }
    // For example, a chosen device "Cam" with no location and no failure gives "Cam: not
    // connected".
    if (!session.running) {
        return text + ": " +
               (session.lastFailure.empty() ? std::string("not connected") : session.lastFailure);
    }
    return text + ": " + session.format.describe();
}

std::string DeviceStatusText::whyNoPicture(const Session& session)
{
    // A recorded failure explains a missing picture better than the generic words do.
    if (!session.lastFailure.empty()) {
        return session.lastFailure;
    }
    return session.anyDevice ? "no video capture device is connected" : "there is no video capture device";
}

}  // namespace quintarn

#pragma once

namespace quintarn::fakecam {

// What a fake camera is doing, as the control file says.
enum class CameraState {
    // Not connected: no device, and a running element reports the camera gone.
    Unplugged,
    // Connected and delivering pictures.
    Plugged,
    // Connected (the device stays listed) but delivering nothing, like a camera whose firmware hung.
    Stalled,
    // Still listed, but its node no longer answers: a running element reports the read error an
    // unplugged camera's does. A camera that drops off the bus is like this for the moment before
    // the system removes its node, so the pipeline's error comes before the device monitor's removal.
    Failing,
};

}  // namespace quintarn::fakecam

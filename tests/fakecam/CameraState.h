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
};

}  // namespace quintarn::fakecam

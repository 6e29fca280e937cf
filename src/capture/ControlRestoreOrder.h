#pragma once

#include "capture/DeviceControl.h"

#include <vector>

namespace quintarn {

// The order in which to put a camera's controls back to earlier values (Cancel in Camera
// Settings). A camera ignores or refuses a manual value while the automatic control it belongs to
// is on (focus while autofocus is on, exposure time while exposure is automatic), and a device's
// own order may put the manual control first (V4L2's ids put FOCUS_ABSOLUTE before FOCUS_AUTO).
// So each automatic control (one that some control names as its automaticId) goes first, followed
// by its manual partners, then every other control in its own order. Buttons are left out:
// pressing one is no value to restore.
class ControlRestoreOrder {
public:
    static std::vector<DeviceControl> of(const std::vector<DeviceControl>& controls);
};

}  // namespace quintarn

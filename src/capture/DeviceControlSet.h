#pragma once

#include "capture/DeviceControl.h"

#include <cstdint>
#include <vector>

namespace quintarn {

// The adjustable controls of the connected device. Changes apply at once, while the picture runs.
class DeviceControlSet {
public:
    virtual ~DeviceControlSet() = default;
    // The controls with their current values, read afresh.
    virtual std::vector<DeviceControl> controls() = 0;
    // Applies one value. Throws CaptureError with a description when the device refuses it.
    virtual void setValue(std::uint32_t id, std::int32_t value) = 0;
};

}  // namespace quintarn

#pragma once

#include "capture/GstPointers.h"

#include <string>
#include <vector>

namespace quintarn {

// Where the device list comes from: GStreamer's device monitor on a real machine, hand-made
// GstDevice objects in tests.
class DeviceMonitorPort {
public:
    virtual ~DeviceMonitorPort() = default;
    // Devices of a class such as "Video/Source" or "Audio/Source", in the monitor's order.
    virtual std::vector<GstDevicePtr> devices(const std::string& deviceClass) = 0;
};

}  // namespace quintarn

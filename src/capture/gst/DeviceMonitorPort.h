#pragma once

#include "capture/gst/DeviceMonitorWatch.h"
#include "capture/gst/GstPointers.h"

#include <memory>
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
    // Devices of the class that appear or go from now on; null when they cannot be watched.
    virtual std::unique_ptr<DeviceMonitorWatch> watch(const std::string& deviceClass)
    {
        (void)deviceClass;
        return nullptr;
    }
};

}  // namespace quintarn

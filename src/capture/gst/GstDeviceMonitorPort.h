#pragma once

#include "capture/gst/DeviceMonitorPort.h"

namespace quintarn {

// DeviceMonitorPort over GstDeviceMonitor. It shows the devices of every provider, also those a
// provider such as PipeWire's would hide: V4L2 nodes are the ones the control prefers.
class GstDeviceMonitorPort : public DeviceMonitorPort {
public:
    std::vector<GstDevicePtr> devices(const std::string& deviceClass) override;
    std::unique_ptr<DeviceMonitorWatch> watch(const std::string& deviceClass) override;
};

}  // namespace quintarn

#pragma once

#include "capture/gst/CaptureDevice.h"

#include <memory>
#include <string>

namespace quintarn {

// Told of video devices that appear or go after the catalog's first list.
class DeviceCatalogListener {
public:
    virtual ~DeviceCatalogListener() = default;
    virtual void videoDeviceAdded(std::shared_ptr<CaptureDevice> device) = 0;
    // `identity` as CaptureDevice::identity() gave it.
    virtual void videoDeviceRemoved(const std::string& identity) = 0;
};

}  // namespace quintarn

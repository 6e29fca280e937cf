#pragma once

#include "capture/AudioDevice.h"
#include "capture/CaptureDevice.h"

#include <memory>
#include <vector>

namespace quintarn {

// The devices of the machine, in a stable order.
class DeviceCatalog {
public:
    virtual ~DeviceCatalog() = default;
    virtual std::vector<std::shared_ptr<CaptureDevice>> videoDevices() = 0;
    virtual std::vector<std::shared_ptr<AudioDevice>> audioDevices() = 0;
};

}  // namespace quintarn

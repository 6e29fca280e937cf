#pragma once

#include "capture/gst/AudioDevice.h"
#include "capture/gst/CaptureDevice.h"
#include "capture/gst/DeviceCatalogListener.h"

#include <memory>
#include <vector>

namespace quintarn {

// The devices of the machine, in a stable order.
class DeviceCatalog {
public:
    virtual ~DeviceCatalog() = default;
    virtual std::vector<std::shared_ptr<CaptureDevice>> videoDevices() = 0;
    virtual std::vector<std::shared_ptr<AudioDevice>> audioDevices() = 0;
    // Why video devices of the machine are missing from videoDevices() (nodes this user may not
    // open), in plain words; empty when none are known to be.
    virtual std::string missingVideoDevices() { return {}; }

    // Following the machine's devices after the first list takes two steps: the slow one (the
    // providers start watching) on any thread, then the delivery of what changes to `listener`,
    // on the thread whose GLib main context runs (the window's). A catalog that cannot tell what
    // changes does nothing.
    virtual void startWatching() {}
    virtual void reportChangesTo(DeviceCatalogListener* listener) { (void)listener; }
};

}  // namespace quintarn

#pragma once

#include "capture/gst/GstPointers.h"

#include <functional>
#include <string>

namespace quintarn {

// A started GstDeviceMonitor: the providers watch the machine (udev for V4L2) and post the
// devices that appear or go on the monitor's bus, where they wait until a receiver is set.
class DeviceMonitorWatch {
public:
    using Change = std::function<void(GstDevice* device, bool added)>;

    // Starts watching devices of `deviceClass` ("Video/Source"). False from started() when no
    // provider could start.
    explicit DeviceMonitorWatch(const std::string& deviceClass);
    ~DeviceMonitorWatch();
    DeviceMonitorWatch(const DeviceMonitorWatch&) = delete;
    DeviceMonitorWatch& operator=(const DeviceMonitorWatch&) = delete;

    bool started() const { return started_; }
    // From now on every change is passed to `receiver` on the calling thread's default main
    // context, the waiting ones first.
    void deliverTo(Change receiver);

private:
    static gboolean onBusMessage(GstBus* bus, GstMessage* message, gpointer self);

    GstDeviceMonitorPtr monitor_;
    GstBusPtr bus_;
    bool started_ = false;
    guint busWatch_ = 0;
    Change receiver_;
};

}  // namespace quintarn

/*
 * Runs a GstDeviceMonitor filtered to one device class and, once a receiver is set, turns the
 * added and removed messages on its bus into receiver calls. Construction starts the monitor, and
 * deliverTo installs the bus watch only if that start succeeded. The destructor removes the watch
 * before stopping the monitor.
 */
#include "capture/gst/DeviceMonitorWatch.h"

namespace quintarn {

DeviceMonitorWatch::DeviceMonitorWatch(const std::string& deviceClass) : monitor_(gst_device_monitor_new())
{
    gst_device_monitor_add_filter(monitor_.get(), deviceClass.c_str(), nullptr);
    // Every provider's devices, also those another provider would hide: the catalog chooses.
    gst_device_monitor_set_show_all_devices(monitor_.get(), TRUE);
    bus_.reset(gst_device_monitor_get_bus(monitor_.get()));
    started_ = gst_device_monitor_start(monitor_.get());
}

DeviceMonitorWatch::~DeviceMonitorWatch()
{
    if (busWatch_ != 0) {
        gst_bus_remove_watch(bus_.get());
    }
    if (started_) {
        gst_device_monitor_stop(monitor_.get());
    }
}

void DeviceMonitorWatch::deliverTo(Change receiver)
{
    receiver_ = std::move(receiver);
    // A second call only replaces the receiver: the existing watch keeps running and reads
    // receiver_ on each message.
    if (busWatch_ == 0 && started_) {
        busWatch_ = gst_bus_add_watch(bus_.get(), onBusMessage, this);
    }
}

gboolean DeviceMonitorWatch::onBusMessage(GstBus*, GstMessage* message, gpointer selfPointer)
{
    auto* self = static_cast<DeviceMonitorWatch*>(selfPointer);
    const bool added = GST_MESSAGE_TYPE(message) == GST_MESSAGE_DEVICE_ADDED;
    const bool removed = GST_MESSAGE_TYPE(message) == GST_MESSAGE_DEVICE_REMOVED;
    if (!added && !removed) {
        return G_SOURCE_CONTINUE;
    }
    GstDevice* rawDevice = nullptr;
    if (added) {
        gst_message_parse_device_added(message, &rawDevice);
    } else {
        gst_message_parse_device_removed(message, &rawDevice);
    }
    GstDevicePtr device(rawDevice);  // the parse gave us a reference
    // With no receiver set, the change is dropped and the device reference released.
    if (device && self->receiver_) {
        self->receiver_(device.get(), added);
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace quintarn

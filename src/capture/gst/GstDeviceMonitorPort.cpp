/*
 * Lists or watches the devices of one class. devices() probes a monitor once without starting it,
 * and watch() returns a DeviceMonitorWatch only if it started, else null.
 */
#include "capture/gst/GstDeviceMonitorPort.h"

namespace quintarn {

std::vector<GstDevicePtr> GstDeviceMonitorPort::devices(const std::string& deviceClass)
{
    std::vector<GstDevicePtr> result;
    GstDeviceMonitorPtr monitor(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.get(), deviceClass.c_str(), nullptr);
    gst_device_monitor_set_show_all_devices(monitor.get(), TRUE);
    // Without start() this probes the providers once.
    GList* list = gst_device_monitor_get_devices(monitor.get());
    for (GList* item = list; item != nullptr; item = item->next) {
        result.emplace_back(static_cast<GstDevice*>(item->data));  // the list's reference
    }
    // Frees only the list cells; each device's reference now belongs to result.
    g_list_free(list);
    return result;
}

std::unique_ptr<DeviceMonitorWatch> GstDeviceMonitorPort::watch(const std::string& deviceClass)
{
    auto watch = std::make_unique<DeviceMonitorWatch>(deviceClass);
    return watch->started() ? std::move(watch) : nullptr;
}

}  // namespace quintarn

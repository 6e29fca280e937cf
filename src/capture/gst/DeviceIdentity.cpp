/*
 * Turns a device's provider properties into an identity string whose prefix tells which property
 * it came from. The GstDevice overload only gathers the properties and display name and hands them
 * to the structure overload.
 */
#include "capture/gst/DeviceIdentity.h"

#include "capture/gst/GstPointers.h"

namespace quintarn {
namespace {

std::string text(const GstStructure* properties, const char* key)
{
    // A null structure and a missing key both give an empty string, which the callers below treat
    // as absent.
    const gchar* value = properties != nullptr ? gst_structure_get_string(properties, key) : nullptr;
    return value != nullptr ? std::string(value) : std::string();
}

// "1.0" of "pci-0000:00:14.0-usb-0:6:1.0": the configuration and interface of the USB device,
// the same on whichever port it is plugged in.
std::string usbInterfaceOf(const std::string& busPath)
{
    const auto usb = busPath.find("-usb-");
    const auto lastColon = busPath.rfind(':');
    // A last colon before "-usb-" would pick part of the PCI address, so such paths give an empty
    // interface.
    if (usb == std::string::npos || lastColon == std::string::npos || lastColon < usb) {
        return {};
    }
    return busPath.substr(lastColon + 1);
}

}  // namespace

std::string DeviceIdentity::of(const GstStructure* properties, const std::string& displayName)
{
    const std::string busPath = text(properties, "device.bus_path");
    if (const std::string serial = text(properties, "device.serial"); !serial.empty()) {
        const std::string usbInterface = usbInterfaceOf(busPath);
        return "serial:" + serial + (usbInterface.empty() ? std::string() : "#" + usbInterface);
    }
    if (const std::string busInfo = text(properties, "v4l2.device.bus_info"); !busInfo.empty()) {
        // The card name is appended even when empty, leaving a trailing "#".
        return "bus:" + busInfo + "#" + text(properties, "v4l2.device.card");
    }
    if (!busPath.empty()) {
        return "path:" + busPath;
    }
    return "name:" + displayName;
}

std::string DeviceIdentity::of(GstDevice* device)
{
    GstStructurePtr properties(gst_device_get_properties(device));
    GCharPtr name(gst_device_get_display_name(device));
    return of(properties.get(), name ? std::string(name.get()) : std::string());
}

}  // namespace quintarn

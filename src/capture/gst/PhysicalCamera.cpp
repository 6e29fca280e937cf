/*
 * Maps a device identity to the prefix its camera's nodes share; identities of other shapes come
 * back unchanged.
 */
#include "capture/gst/PhysicalCamera.h"

namespace quintarn {

std::string PhysicalCamera::of(const std::string& deviceIdentity)
{
    // "serial:<serial>#<interface>" and "bus:<bus info>#<card>": the part before '#'.
    if (deviceIdentity.starts_with("serial:") || deviceIdentity.starts_with("bus:")) {
        // Without '#', npos keeps the whole identity.
        return deviceIdentity.substr(0, deviceIdentity.find('#'));
    }
    // "path:pci-0000:00:14.0-usb-0:6:1.0": the USB device's path without ":<configuration>.<interface>".
    if (deviceIdentity.starts_with("path:")) {
        const auto usb = deviceIdentity.find("-usb-");
        const auto lastColon = deviceIdentity.rfind(':');
        const auto firstAfterUsb =
            usb != std::string::npos ? deviceIdentity.find(':', usb) : std::string::npos;
        // Cut only past the colon after "-usb-": "...-usb-0:6:1.0" becomes "...-usb-0:6", while
        // "...-usb-0:6" stays whole.
        if (usb != std::string::npos && lastColon != std::string::npos && lastColon > firstAfterUsb) {
            return deviceIdentity.substr(0, lastColon);
        }
    }
    return deviceIdentity;
}

}  // namespace quintarn

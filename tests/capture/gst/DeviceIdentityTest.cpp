// The identity of a camera from what GStreamer's device providers report of it.

#include "capture/gst/DeviceIdentity.h"

#include "capture/gst/GstPointers.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace quintarn {
namespace {

// One case: a label for failure output, the provider's string properties, and the identity
// expected from them.
struct IdentityCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> properties;
    const char* identity;
};

GstStructurePtr propertiesOf(const IdentityCase& c)
{
    // Named like the structures GStreamer's V4L2 provider attaches. Each property is set as a
    // string, and ownership stays with the returned GstStructurePtr.
    GstStructurePtr properties(gst_structure_new_empty("v4l2deviceprovider"));
    for (const auto& [key, value] : c.properties) {
        gst_structure_set(properties.get(), key, G_TYPE_STRING, value, nullptr);
    }
    return properties;
}

TEST(DeviceIdentity, ComesFromWhatStaysWhenTheCameraIsPluggedAgain)
{
    // GStreamer is initialised before any structure is built.
    gst_init(nullptr, nullptr);
    // The expected identities rank the sources as follows. A serial comes first, with the last
    // component of a USB bus path appended (":1.0" gives "#1.0"). The serial alone is used when
    // the bus path is not USB. Next come the driver's bus info with its card name, then the bus
    // path, and finally the display name passed to `of`. The first two cases differ in node and
    // port, yet expect one identity.
    const std::vector<IdentityCase> cases = {
        {"udev-probed USB camera: serial and interface, not the node or the port",
         {{"device.path", "/dev/video0"},
          {"device.serial", "Logitech_HD_Pro_Webcam_C920_ABCD1234"},
          {"device.bus_path", "pci-0000:00:14.0-usb-0:2:1.0"},
          {"v4l2.device.bus_info", "usb-0000:00:14.0-2"},
          {"v4l2.device.card", "HD Pro Webcam C920"}},
         "serial:Logitech_HD_Pro_Webcam_C920_ABCD1234#1.0"},
        {"the same camera on another port and node",
         {{"device.path", "/dev/video4"},
          {"device.serial", "Logitech_HD_Pro_Webcam_C920_ABCD1234"},
          {"device.bus_path", "pci-0000:00:14.0-usb-0:5:1.0"},
          {"v4l2.device.bus_info", "usb-0000:00:14.0-5"}},
         "serial:Logitech_HD_Pro_Webcam_C920_ABCD1234#1.0"},
        {"the infrared node of a laptop camera: same serial, another interface",
         {{"device.path", "/dev/video2"},
          {"device.serial", "Chicony_Integrated_Camera_0001"},
          {"device.bus_path", "pci-0000:00:14.0-usb-0:6:1.2"}},
         "serial:Chicony_Integrated_Camera_0001#1.2"},
        {"serial without a USB bus path",
         {{"device.serial", "Some_Capture_Card_77"}, {"device.bus_path", "platform-fe801000.csi"}},
         "serial:Some_Capture_Card_77"},
        {"no udev: the driver's bus info and card",
         {{"device.path", "/dev/video1"},
          {"v4l2.device.bus_info", "usb-0000:00:14.0-3"},
          {"v4l2.device.card", "USB2.0 PC CAMERA"}},
         "bus:usb-0000:00:14.0-3#USB2.0 PC CAMERA"},
        {"only a bus path", {{"device.bus_path", "pci-0000:03:00.0"}}, "path:pci-0000:03:00.0"},
        {"another provider with nothing to go by", {{"device.api", "pipewire"}}, "name:Studio Camera"},
    };
    for (const IdentityCase& c : cases) {
        // The temporary structure lives until the end of the full expression, so the raw pointer
        // stays valid during the call.
        EXPECT_EQ(DeviceIdentity::of(propertiesOf(c).get(), "Studio Camera"), c.identity) << c.name;
    }
    // Null properties fall back to the display name, like a provider that reports nothing usable.
    EXPECT_EQ(DeviceIdentity::of(nullptr, "Studio Camera"), "name:Studio Camera") << "no properties at all";
}

}  // namespace
}  // namespace quintarn

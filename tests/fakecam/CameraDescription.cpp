/*
 * Builds the GStreamer caps and the property structure that a fake camera presents, in the shape
 * GStreamer's v4l2 device provider gives a uvcvideo camera found through udev. caps() is the same
 * for every camera. properties() derives its paths, serial and bus info from the camera's USB
 * port, node number and id, and returns them in an owning pointer.
 */
#include "CameraDescription.h"

#include <linux/videodev2.h>
#include <string>

namespace quintarn::fakecam {

namespace {

// The bits uvcvideo reports: a capture node that streams, with a metadata node beside it.
constexpr guint deviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
// V4L2_CAP_DEVICE_CAPS says the device_caps field is filled; the driver-wide set also names the
// metadata node's capability.
constexpr guint driverCaps = deviceCaps | V4L2_CAP_META_CAPTURE | V4L2_CAP_DEVICE_CAPS;
// Linux 6.1.0 as KERNEL_VERSION packs it, which is what VIDIOC_QUERYCAP reports as the version.
constexpr guint kernelVersion = (6u << 16) | (1u << 8) | 0u;

}  // namespace

GstCapsPtr CameraDescription::caps()
{
    GstCapsPtr caps(gst_caps_new_empty());
    // Appended in loop order: YUY2 640x480, YUY2 320x240, I420 640x480, I420 320x240. The nullptr
    // closes each gst_structure_new field list.
    for (const char* format : {"YUY2", "I420"}) {
        for (const auto& [width, height] : {std::pair{640, 480}, std::pair{320, 240}}) {
            gst_caps_append_structure(
                caps.get(),
                gst_structure_new("video/x-raw", "format", G_TYPE_STRING, format, "width", G_TYPE_INT, width,
                                  "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION, 30, 1,
                                  "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr));
        }
    }
    return caps;
}

GstStructurePtr CameraDescription::properties(const PresentCamera& camera)
{
    // For usbPort 3, nodeNumber 2 and id "A": busPath is "pci-0000:00:14.0-usb-0:3:1.0", sysfsPath
    // ends "/usb1/1-3/1-3:1.0/video4linux/video2", serial is "Quintarn_Fake_A" and busInfo is
    // "usb-0000:00:14.0-3".
    const std::string port = std::to_string(camera.usbPort);
    const std::string node = "video" + std::to_string(camera.nodeNumber);
    const std::string busPath = "pci-0000:00:14.0-usb-0:" + port + ":1.0";
    const std::string sysfsPath =
        "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-" + port + "/1-" + port + ":1.0/video4linux/" + node;
    const std::string serial = "Quintarn_Fake_" + camera.id;
    const std::string busInfo = "usb-0000:00:14.0-" + port;
    // These strings are passed below through c_str(); gst_structure_new copies string values, so
    // the strings only need to live until it returns.
    const std::string devicePath = camera.devicePath();

    // The provider's udev part first, then what it learns from opening the node (VIDIOC_QUERYCAP).
    return GstStructurePtr(gst_structure_new(
        "v4l2deviceprovider", "udev-probed", G_TYPE_BOOLEAN, TRUE, "device.bus_path", G_TYPE_STRING,
        busPath.c_str(), "sysfs.path", G_TYPE_STRING, sysfsPath.c_str(), "device.bus", G_TYPE_STRING, "usb",
        "device.subsystem", G_TYPE_STRING, "video4linux", "device.vendor.id", G_TYPE_STRING, "1209",
        "device.vendor.name", G_TYPE_STRING, "Quintarn", "device.product.id", G_TYPE_STRING, "0001",
        "device.product.name", G_TYPE_STRING, camera.displayName.c_str(), "device.serial", G_TYPE_STRING,
        serial.c_str(), "device.capabilities", G_TYPE_STRING, ":capture:", "device.api", G_TYPE_STRING,
        "v4l2", "device.path", G_TYPE_STRING, devicePath.c_str(), "v4l2.device.driver", G_TYPE_STRING,
        "uvcvideo", "v4l2.device.card", G_TYPE_STRING, camera.displayName.c_str(), "v4l2.device.bus_info",
        G_TYPE_STRING, busInfo.c_str(), "v4l2.device.version", G_TYPE_UINT, kernelVersion,
        "v4l2.device.capabilities", G_TYPE_UINT, driverCaps, "v4l2.device.device_caps", G_TYPE_UINT,
        deviceCaps, nullptr));
}

}  // namespace quintarn::fakecam

#pragma once

#include <gst/gst.h>
#include <string>

namespace quintarn {

// What tells one camera from another across unplugging and plugging in again, from the
// properties GStreamer's device provider reports for it. Never the device node (/dev/videoN): the
// kernel hands out the lowest free number, so a camera that comes back may get another one, and
// another camera may get its old one.
//
// In order of preference:
//   1. the USB serial udev reports (device.serial, from ID_SERIAL: vendor, model and serial
//      number), with the USB interface from the bus path, so the two capture nodes of one camera
//      (colour and infrared) stay apart while the camera may move to another port;
//   2. the driver's bus info (v4l2.device.bus_info) with the card name: the same port, the same
//      kind of camera;
//   3. the udev bus path (device.bus_path);
//   4. the display name, for providers that report none of these.
class DeviceIdentity {
public:
    static std::string of(const GstStructure* properties, const std::string& displayName);
    static std::string of(GstDevice* device);
};

}  // namespace quintarn

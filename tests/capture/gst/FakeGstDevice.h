#pragma once

#include "capture/gst/GstPointers.h"

#include <gst/gst.h>
#include <string>

namespace quintarn::testing {

// What a GstDevice carries, for a hand-made device, as the provider that makes such devices
// reports it:
//  - "v4l2", GStreamer's V4L2 provider: properties "v4l2deviceprovider" with "device.api" "v4l2",
//    "device.path", the driver's capabilities (numbers) and udev's bus path and serial;
//  - "pipewire", PipeWire's provider: properties "pipewire-proplist", every value a string, the
//    node's: "device.api" "v4l2" for a camera PipeWire opens through V4L2 (with "api.v4l2.path"
//    and "object.path" "v4l2:/dev/videoN"), "libcamera" or none for others.
struct FakeCameraDescription {
    std::string displayName;
    std::string caps;                  // e.g. "video/x-raw,format=YUY2,width=640,height=480,framerate=30/1"
    std::string devicePath;            // the V4L2 node; empty for none
    std::string provider = "v4l2";     // "v4l2" or "pipewire"
    unsigned deviceCaps = 0x04200001;  // the node's capabilities: video capture, streaming, ext. pix format
    std::string launch = "videotestsrc is-live=true pattern=ball";  // what create_element builds
    std::string deviceClass = "Video/Source";
};

// A GstDevice as GStreamer's device monitor hands them out, whose element comes from a
// gst-launch description: the V4L2 code path runs without a camera.
GstDevicePtr makeFakeCameraDevice(const FakeCameraDescription& description);

}  // namespace quintarn::testing

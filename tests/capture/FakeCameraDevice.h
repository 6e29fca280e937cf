#pragma once

#include "capture/GstPointers.h"

#include <gst/gst.h>
#include <string>

namespace quintarn::testing {

// What a GstDevice of the V4L2 provider carries, for a hand-made device.
struct FakeCameraDescription {
    std::string displayName;
    std::string caps;                  // e.g. "video/x-raw,format=YUY2,width=640,height=480,framerate=30/1"
    std::string devicePath;            // "device.path"; empty for none
    std::string api = "v4l2";          // "device.api"
    unsigned deviceCaps = 0x04200001;  // "v4l2.device.device_caps": video capture, streaming, ext. pix format
    std::string launch = "videotestsrc is-live=true pattern=ball";  // what create_element builds
    std::string deviceClass = "Video/Source";
};

// A GstDevice as GStreamer's device monitor hands them out, whose element comes from a
// gst-launch description: the V4L2 code path runs without a camera.
GstDevicePtr makeFakeCameraDevice(const FakeCameraDescription& description);

}  // namespace quintarn::testing

#pragma once

#include "PresentCamera.h"
#include "capture/gst/GstPointers.h"

namespace quintarn::fakecam {

// What a fake camera tells about itself, shaped like what GStreamer's v4l2 provider reports for a
// USB (uvcvideo) camera found through udev.
class CameraDescription {
public:
    // video/x-raw in YUY2 and I420, 640x480 and 320x240, 30 frames a second, square pixels.
    static GstCapsPtr caps();
    static GstStructurePtr properties(const PresentCamera& camera);
};

}  // namespace quintarn::fakecam

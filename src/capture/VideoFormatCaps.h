#pragma once

#include "capture/GstPointers.h"
#include "capture/VideoFormat.h"

#include <gst/gst.h>
#include <vector>

namespace quintarn {

// Translation between GStreamer caps and the formats a device offers.
class VideoFormatCaps {
public:
    // Every fixed format in `caps` (video/x-raw and image/jpeg; other media such as metadata are
    // skipped). Ranges of sizes and rates, as capture cards report them, become the common sizes
    // and rates inside the range. Pixel formats keep the order of the caps; within one, larger
    // pictures come first and then faster rates. No duplicates.
    static std::vector<VideoFormat> expand(const GstCaps* caps);

    // Fixed caps for `format`: video/x-raw with its format name, or image/jpeg for "MJPG".
    static GstCapsPtr toCaps(const VideoFormat& format);

    // The format a device starts with. For a time-lapse the camera's best picture matters more
    // than a fast preview (which shows it scaled into its field): the largest size offered at 15
    // frames a second or more, Motion-JPEG allowed, at the lowest such rate (only the preview
    // needs speed, and fewer pictures cost less to decode); raw wins only at equal size and rate.
    // Without any rate of 15 or more: the largest size at its fastest rate. Empty for none.
    static VideoFormat chooseDefault(const std::vector<VideoFormat>& offered);
};

}  // namespace quintarn

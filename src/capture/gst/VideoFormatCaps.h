#pragma once

#include "capture/VideoFormat.h"
#include "capture/gst/GstPointers.h"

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
};

}  // namespace quintarn

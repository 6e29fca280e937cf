#pragma once

#include <gst/gst.h>
#include <optional>

namespace quintarn {

// How bright a picture is: the mean luma of LumaSampleGrid's samples, 0 (black) to 255 (white),
// from a GstSample of 8-bit YUV, RGB or grey pictures. Used to tell when a camera's automatic
// exposure has settled.
class PictureBrightness {
public:
    // Empty for pictures it cannot read (other depths, no caps).
    static std::optional<double> of(GstSample* sample);
};

}  // namespace quintarn

#pragma once

#include <gst/gst.h>
#include <optional>

namespace quintarn {

// How bright a picture is: the mean luma of a grid of samples, 0 (black) to 255 (white), from a
// GstSample of 8-bit YUV, RGB or grey pictures. Used to tell when a camera's automatic exposure
// has settled, so a few hundred samples (not every pixel) are enough and cost next to nothing.
class PictureBrightness {
public:
    // Empty for pictures it cannot read (other depths, no caps).
    static std::optional<double> of(GstSample* sample);
};

}  // namespace quintarn

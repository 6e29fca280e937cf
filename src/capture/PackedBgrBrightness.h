#pragma once

#include "capture/PackedBgrFrame.h"

#include <optional>

namespace quintarn {

// How bright a packed B, G, R (or B, G, R, X) picture is: the mean luma of LumaSampleGrid's
// samples, 0 (black) to 255 (white). Empty when the picture has no pixels.
class PackedBgrBrightness {
public:
    static std::optional<double> of(const PackedBgrFrame& frame);
};

}  // namespace quintarn

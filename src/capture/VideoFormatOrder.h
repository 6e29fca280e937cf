#pragma once

#include "capture/VideoFormat.h"

#include <vector>

namespace quintarn {

// The order in which a device's formats are offered, whatever order the device lists them in:
// pixel formats in the order they first appear; within one, larger pictures first (by area, then
// width), then faster rates. Duplicates are dropped.
class VideoFormatOrder {
public:
    static std::vector<VideoFormat> of(const std::vector<VideoFormat>& listed);
};

}  // namespace quintarn

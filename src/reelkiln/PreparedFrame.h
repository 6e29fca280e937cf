#pragma once

#include "reelkiln/FfmpegPointers.h"

#include <cstddef>
#include <string>

namespace quintarn::reelkiln {

// One frame read and converted, ready for the encoder; or the reason it could not be read.
struct PreparedFrame {
    std::size_t index = 0;  // position in the list of frames
    bool readable = false;
    std::string problem;  // why it could not be read, when it could not
    int sourceWidth = 0;  // the bitmap's own size, before any scaling
    int sourceHeight = 0;
    AvFramePtr picture;  // YUV 4:2:0 of the video's coded size
};

}  // namespace quintarn::reelkiln

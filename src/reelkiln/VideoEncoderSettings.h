#pragma once

#include <string>

namespace quintarn::reelkiln {

// What the H.264 encoder is asked for.
struct VideoEncoderSettings {
    int width = 0;  // coded size in pixels, both even
    int height = 0;
    int framesPerSecond = 25;
    int constantRateFactor = 23;    // x264's quality scale: 0 lossless, 23 its default, 51 worst
    std::string preset = "medium";  // x264's speed preset
};

}  // namespace quintarn::reelkiln

#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quintarn::reelkiln {

// What the H.264 encoder is asked for.
struct VideoEncoderSettings {
    int width = 0;  // coded size in pixels, both even
    int height = 0;
    int framesPerSecond = 25;
    int constantRateFactor = 23;    // x264's quality scale: 0 lossless, 23 its default, 51 worst
    std::string preset = "medium";  // x264's speed preset
    // Keys and values for the MP4's own metadata, e.g. what the video was made from.
    std::vector<std::pair<std::string, std::string>> metadata;
};

}  // namespace quintarn::reelkiln

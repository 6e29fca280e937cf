#pragma once

#include <optional>

namespace quintarn::reelkiln {

// How far the encoding is: frameNumber of frameCount frames are in the file.
struct EncodingProgress {
    int frameNumber = 0;
    int frameCount = 0;
    std::optional<double> secondsLeft;  // none until there is enough to go by
};

}  // namespace quintarn::reelkiln

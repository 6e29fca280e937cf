#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quintarn::reelkiln {

// One frame file that goes into the video.
struct SelectedFrame {
    int number = 0;  // 1 for TimeLapse_001.BMP
    std::filesystem::path path;
};

// Frame files of consecutive numbers that stay out of the video, for the same reason.
struct LeftOutFrames {
    int firstNumber = 0;
    int lastNumber = 0;
    std::string reason;  // e.g. "older than TimeLapse_001.BMP: left from an earlier run"
};

// Which frames of an images folder make the video of the latest run, and which do not, and why.
struct FrameSelection {
    std::filesystem::path folder;
    std::vector<SelectedFrame> used;
    std::vector<LeftOutFrames> leftOut;
    std::string whyNoFrames;  // set when `used` is empty, e.g. "TimeLapse_001.BMP is missing"

    // The selection in sentences for the user: one for the frames used (or why there are none),
    // one for each group left out.
    std::vector<std::string> describe() const;
};

}  // namespace quintarn::reelkiln

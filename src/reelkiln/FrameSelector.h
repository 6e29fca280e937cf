#pragma once

#include "base/FrameFolder.h"
#include "reelkiln/FrameSelection.h"

#include <filesystem>
#include <string>

namespace quintarn::reelkiln {

// Picks the frames of the latest run from an images folder. A run writes TimeLapse_001.BMP first
// and then the following numbers; every run starts again at 001, so the frames of an earlier,
// longer run stay beside the new ones. The latest run is frame 001 and the numbers that follow it
// without a gap and were written no earlier than frame 001.
class FrameSelector {
public:
    static FrameSelection select(const std::filesystem::path& folder);

    // "TimeLapse_007.BMP" for 7.
    static std::string frameFileName(int number);

    static constexpr int highestFrameNumber = FrameFolder::kHighestFrameNumber;
};

}  // namespace quintarn::reelkiln

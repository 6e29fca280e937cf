#pragma once

#include "base/FrameFolder.h"
#include "reelkiln/FrameSelection.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace quintarn::reelkiln {

// Picks the frames of the latest run from an images folder. When the folder holds the run's record
// (FrameFolder::kRunRecordFileName), the frames are exactly those it says were saved, and each one
// it lost is named with its reason; a record that cannot be used is named in a note, and the
// frames are chosen as for a folder without one, by their times:
//
// A run writes TimeLapse_001.BMP first
// and then the following numbers, one per interval (5 s to 60 min); every run starts again at
// 001, so the frames of an earlier, longer run stay beside the new ones. A frame whose save
// failed is missing, or still holds an earlier run's file: a lost frame, not the end of the run.
// What the choice relies on: within a run a higher number is always written later, and at most
// one interval per number after the frame before it; every file of an earlier run is older than
// every frame of the latest run.
class FrameSelector {
public:
    // The longest interval between two frames of a run.
    static constexpr std::chrono::minutes longestInterval{60};
    // Added to the longest gap a run can have, for a save that ends a little late.
    static constexpr std::chrono::seconds clockAllowance{2};

    static FrameSelection select(const std::filesystem::path& folder);

    // "TimeLapse_007.BMP" for 7.
    static std::string frameFileName(int number);

    static constexpr int highestFrameNumber = FrameFolder::kHighestFrameNumber;
};

}  // namespace quintarn::reelkiln

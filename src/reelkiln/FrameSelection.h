#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quintarn::reelkiln {

// One frame file that goes into the video.
struct SelectedFrame {
    int number = 0;  // 1 for TimeLapse_001.BMP
    std::filesystem::path path;
    std::chrono::nanoseconds modified{};  // when it was written, since the epoch
};

// Frame files of consecutive numbers that stay out of the video, for the same reason.
struct LeftOutFrames {
    int firstNumber = 0;
    int lastNumber = 0;
    std::string reason;  // e.g. "older than TimeLapse_001.BMP: left from an earlier run"
};

// Frames of consecutive numbers that go into the video although they may be left from an
// earlier run: the folder cannot tell.
struct DoubtfulFrames {
    int firstNumber = 0;
    int lastNumber = 0;
    std::string reason;  // e.g. "written 4 min before TimeLapse_002.BMP, ..."
};

// Which frames of an images folder make the video of the latest run, and which do not, and why.
struct FrameSelection {
    std::filesystem::path folder;
    std::vector<SelectedFrame> used;  // in the order they were taken
    // Numbers of the latest run, from 1 to the last frame used, that have no frame of that run:
    // frames the camera could not deliver. The video goes on without them.
    std::vector<int> missing;
    std::vector<LeftOutFrames> leftOut;
    std::vector<DoubtfulFrames> keptInDoubt;
    std::string whyNoFrames;  // set when `used` is empty, e.g. "there is no TimeLapse_NNN.BMP"

    // The selection in sentences for the user: one for the frames used, one for each stretch of
    // missing frames, one for each group left out or kept in doubt. None when no frame is used:
    // the job's outcome says why.
    std::vector<std::string> describe() const;

    // One short line: "1 frame was missing: frame 5.", "87 frames were missing: frames 4 to 90.",
    // "9 frames were missing: frames 4 to 6, 9 and 20 to 24.", beyond three stretches the first two
    // and how many more; or "No frame was missing."
    std::string describeMissing() const;
};

}  // namespace quintarn::reelkiln

#pragma once

#include <filesystem>
#include <string>

namespace quintarn::reelkiln {

// Everything one making of a video needs to know.
struct EncodingSettings {
    std::filesystem::path inputFolder;  // where TimeLapse_001.BMP and the rest are
    // The video to write; empty: a new TimeLapse_YYYYMMDD-HHMMSS.mp4 in defaultOutputFolder.
    std::filesystem::path outputFile;
    std::filesystem::path defaultOutputFolder;  // made when it is not there yet
    int framesPerSecond = 25;
    int constantRateFactor = 23;
    std::string preset = "medium";
    unsigned workerThreads = 0;  // readers and converters; 0: one per core
    // With no outputFile: when defaultOutputFolder already holds the video of these frames
    // (made the same way), show it instead of making it again.
    bool reuseExistingVideo = false;
    // Frames FFmpeg's deflicker filter averages brightness over; 0: the frames as they were taken.
    int deflickerFrames = 0;
};

}  // namespace quintarn::reelkiln

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quintarn::reelkiln::testing {

// What a video file holds, read back with libavformat and libavcodec.
struct VideoFacts {
    std::string container;    // e.g. "mov,mp4,m4a,3gp,3g2,mj2"
    std::string codec;        // e.g. "h264"
    std::string pixelFormat;  // e.g. "yuv420p"
    int width = 0;
    int height = 0;
    int packetCount = 0;
    double durationSeconds = 0;
    double framesPerSecond = 0;
    bool indexBeforeData = false;          // the moov box comes before mdat (faststart)
    std::vector<double> meanLumaOfFrames;  // one for each decoded frame, in display order
};

// Reads `video`; throws std::runtime_error when it cannot be opened or decoded.
VideoFacts probeVideo(const std::filesystem::path& video);

}  // namespace quintarn::reelkiln::testing

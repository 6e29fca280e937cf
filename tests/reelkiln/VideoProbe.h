#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quintarn::reelkiln::testing {

// A decoded picture's luma plane, row after row, width bytes each.
struct LumaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> luma;

    std::uint8_t at(int x, int y) const { return luma[static_cast<std::size_t>(y) * width + x]; }
    // The mean luma of the rectangle from (x, y), width x height pixels.
    double mean(int x, int y, int width, int height) const;
};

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
    // The mean luma of each frame's middle (half its width and half its height), in display order:
    // what the frame shows, whatever bars are beside it.
    std::vector<double> middleLumaOfFrames;
    std::vector<LumaPicture> pictures;  // the decoded frames' luma, when asked for
};

// Reads `video`, keeping each decoded frame's luma when `keepPictures`; throws std::runtime_error
// when it cannot be opened or decoded.
VideoFacts probeVideo(const std::filesystem::path& video, bool keepPictures = false);

}  // namespace quintarn::reelkiln::testing

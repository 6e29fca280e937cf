#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quintarn {

// A still picture: packed 8-bit RGB, rows top to bottom, widthPixels * 3 bytes a row.
struct VideoStill {
    int widthPixels = 0;
    int heightPixels = 0;
    std::vector<std::uint8_t> rgb;
};

// Reads the first frame of a video file, for the preview of the video save dialog.
class VideoStillReader {
public:
    // How long decoding may take before the file counts as having no picture, in milliseconds.
    // The dialog waits for it, so it stays short.
    static constexpr int kDefaultTimeoutMs = 2000;

    // The first frame of the file, scaled down (never up) to fit in maxWidthPixels x
    // maxHeightPixels with its aspect ratio kept. Nothing for a file that is no video GStreamer can
    // decode, or that takes longer than timeoutMs.
    static std::optional<VideoStill> firstFrame(const std::string& path, int maxWidthPixels,
                                                int maxHeightPixels, int timeoutMs = kDefaultTimeoutMs);
};

}  // namespace quintarn

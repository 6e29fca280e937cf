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

// Where the video save dialog's preview gets a file's first frame from; the dialog knows no
// decoder.
class VideoStillSource {
public:
    virtual ~VideoStillSource() = default;

    // The first frame of the file, scaled down (never up) to fit in maxWidthPixels x
    // maxHeightPixels with its aspect ratio kept; nothing for a file without a picture.
    virtual std::optional<VideoStill> stillOf(const std::string& path, int maxWidthPixels,
                                              int maxHeightPixels) = 0;
};

}  // namespace quintarn

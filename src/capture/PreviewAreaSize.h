#pragma once

#include "capture/VideoFormat.h"

namespace quintarn {

// The size of the preview area on the window, in pixels, and its rules: while AutoSize is on it
// follows the video's size; otherwise any size from 1 to 8192 on a side is taken.
class PreviewAreaSize {
public:
    int width() const { return width_; }
    int height() const { return height_; }

    // False when the size is refused (it follows the video, or is out of range); the old one stays.
    bool setWidth(int pixels, bool autoSize, const VideoFormat& video);
    bool setHeight(int pixels, bool autoSize, const VideoFormat& video);
    // Takes the video's size when AutoSize is on. True when the size changed.
    bool follow(const VideoFormat& video, bool autoSize);

private:
    static constexpr int kLargestSide = 8192;
    // The area's size on the window before any device.
    int width_ = 160;
    int height_ = 120;
};

}  // namespace quintarn

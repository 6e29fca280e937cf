/*
 * Keeps the preview area's size. Manual widths and heights are refused while AutoSize follows a
 * known video size, and whenever they fall outside 1 to kLargestSide.
 */
#include "capture/PreviewAreaSize.h"

namespace quintarn {

bool PreviewAreaSize::setWidth(int pixels, bool autoSize, const VideoFormat& video)
{
    const bool followsVideo = autoSize && video.width > 0;
    if (followsVideo || pixels < 1 || pixels > kLargestSide) {
        return false;
    }
    width_ = pixels;
    return true;
}

bool PreviewAreaSize::setHeight(int pixels, bool autoSize, const VideoFormat& video)
{
    const bool followsVideo = autoSize && video.height > 0;
    if (followsVideo || pixels < 1 || pixels > kLargestSide) {
        return false;
    }
    height_ = pixels;
    return true;
}

bool PreviewAreaSize::follow(const VideoFormat& video, bool autoSize)
{
    // A video side of zero or less is unknown, so nothing is taken. An unchanged size returns
    // false.
    if (!autoSize || video.width <= 0 || video.height <= 0 ||
        (width_ == video.width && height_ == video.height)) {
        return false;
    }
    width_ = video.width;
    height_ = video.height;
    return true;
}

}  // namespace quintarn

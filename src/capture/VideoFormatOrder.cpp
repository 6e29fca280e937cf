/*
 * Pixel formats are noted in first-seen order, and exact duplicates are dropped using
 * VideoFormat's defaulted ==, so every field counts. A stable sort then orders by that position,
 * then area, width and rate, each descending.
 */
#include "capture/VideoFormatOrder.h"

#include <algorithm>
#include <string>

namespace quintarn {

std::vector<VideoFormat> VideoFormatOrder::of(const std::vector<VideoFormat>& listed)
{
    std::vector<std::string> pixelFormatOrder;
    std::vector<VideoFormat> result;
    for (const VideoFormat& format : listed) {
        if (std::find(pixelFormatOrder.begin(), pixelFormatOrder.end(), format.pixelFormat) ==
            pixelFormatOrder.end()) {
            pixelFormatOrder.push_back(format.pixelFormat);
        }
        if (std::find(result.begin(), result.end(), format) == result.end()) {
            result.push_back(format);
        }
    }
    // The position of a pixel format in first-seen order; every format in result is found there.
    auto orderOf = [&](const std::string& pixelFormat) {
        return std::find(pixelFormatOrder.begin(), pixelFormatOrder.end(), pixelFormat) -
               pixelFormatOrder.begin();
    };
    std::stable_sort(result.begin(), result.end(), [&](const VideoFormat& a, const VideoFormat& b) {
        if (orderOf(a.pixelFormat) != orderOf(b.pixelFormat)) {
            return orderOf(a.pixelFormat) < orderOf(b.pixelFormat);
        }
        // The areas are computed in long before multiplying.
        const long areaA = static_cast<long>(a.width) * a.height;
        const long areaB = static_cast<long>(b.width) * b.height;
        if (areaA != areaB) {
            return areaA > areaB;
        }
        // At equal area the wider picture comes first: 1280x720 and 960x960 are both 921600, and
        // 1280x720 leads.
        if (a.width != b.width) {
            return a.width > b.width;
        }
        // Rates compare as doubles, so 60/2 and 30/1 tie and keep their listed order; neither is
        // dropped, since their fields differ.
        return a.framesPerSecond() > b.framesPerSecond();
    });
    return result;
}

}  // namespace quintarn

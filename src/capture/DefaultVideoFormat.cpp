#include "capture/DefaultVideoFormat.h"

#include <algorithm>
#include <tuple>

namespace quintarn {

VideoFormat DefaultVideoFormat::among(const std::vector<VideoFormat>& offered)
{
    if (offered.empty()) {
        return {};
    }
    constexpr double kSmoothest = 15.0;  // frames a second the preview needs to look live
    auto rank = [&](const VideoFormat& format) {
        const double fps = format.framesPerSecond();
        const bool smooth = fps <= 0 || fps >= kSmoothest;
        const long area = static_cast<long>(format.width) * format.height;
        // Among smooth rates the lowest (fewer pictures to decode); below them the fastest.
        const double rateRank = smooth ? fps : -fps;
        return std::make_tuple(!smooth, -area, rateRank, format.isMotionJpeg());
    };
    return *std::min_element(offered.begin(), offered.end(),
                             [&](const VideoFormat& a, const VideoFormat& b) { return rank(a) < rank(b); });
}

}  // namespace quintarn

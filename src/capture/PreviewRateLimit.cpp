#include "capture/PreviewRateLimit.h"

#include <algorithm>

namespace quintarn {
namespace {

constexpr int kFastestPreviewPerSecond = 120;

int clampRate(int framesPerSecond)
{
    return std::clamp(framesPerSecond, 1, kFastestPreviewPerSecond);
}

}  // namespace

PreviewRateLimit::PreviewRateLimit(int framesPerSecond) : framesPerSecond_(clampRate(framesPerSecond)) {}

void PreviewRateLimit::setFramesPerSecond(int framesPerSecond)
{
    framesPerSecond_ = clampRate(framesPerSecond);
}

bool PreviewRateLimit::admits(std::int64_t timeNs)
{
    const std::int64_t intervalNs = 1000000000LL / framesPerSecond_;
    const std::int64_t last = lastShownNs_;
    // A little slack, so a 30 fps source is not cut to 15 at a 30 fps limit by rounding.
    // A time going backwards (a new stream) starts over.
    if (last >= 0 && timeNs >= last && timeNs - last < intervalNs * 9 / 10) {
        return false;
    }
    lastShownNs_ = timeNs;
    return true;
}

}  // namespace quintarn

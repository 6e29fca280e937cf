#include "capture/ExposureSettling.h"

#include <algorithm>

namespace quintarn {

void ExposureSettling::add(std::optional<double> brightness, Clock::time_point at)
{
    if (settled_) {
        return;
    }
    if (!brightness) {
        settled_ = true;
        return;
    }
    const double value = *brightness;
    if (value <= rule_.nearBlack) {
        inRun_ = false;  // still dark (or green): the camera has not started exposing
        return;
    }
    const double lowest = inRun_ ? std::min(runLowest_, value) : value;
    const double highest = inRun_ ? std::max(runHighest_, value) : value;
    if (!inRun_ || highest - lowest > rule_.band) {
        // Still changing: a new run of steady pictures starts with this one.
        inRun_ = true;
        runStart_ = at;
        runLowest_ = value;
        runHighest_ = value;
        return;
    }
    runLowest_ = lowest;
    runHighest_ = highest;
    settled_ = at - runStart_ >= rule_.steadyFor;
}

}  // namespace quintarn

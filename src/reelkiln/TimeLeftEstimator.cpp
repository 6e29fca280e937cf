/*
 * Guesses the time still needed by stretching the average time per frame over the frames left, and
 * rounds it into words; both functions are static and keep no state.
 */
#include "reelkiln/TimeLeftEstimator.h"

#include <cmath>

namespace quintarn::reelkiln {

namespace {

constexpr int fewestFramesToJudge = 2;
constexpr double shortestTimeToJudgeSeconds = 0.3;

}  // namespace

std::optional<double> TimeLeftEstimator::secondsLeft(int framesDone, int frameCount, double secondsSoFar)
{
    if (framesDone >= frameCount) {
        return 0.0;
    }
    // Before 2 frames or 0.3 s the pace is too uncertain to judge.
    if (framesDone < fewestFramesToJudge || secondsSoFar < shortestTimeToJudgeSeconds) {
        return std::nullopt;
    }
    // 4 of 10 frames in 2 s: 0.5 s per frame times 6 left gives 3 s.
    return secondsSoFar / framesDone * (frameCount - framesDone);
}

std::string TimeLeftEstimator::describe(double secondsLeft)
{
    const long seconds = std::lround(secondsLeft);
    if (seconds < 1) {
        return "less than a second left";
    }
    if (seconds < 60) {
        return "about " + std::to_string(seconds) + " s left";
    }
    const long minutes = seconds / 60;
    const long rest = seconds % 60;
    // 125 s gives "about 2 min 5 s left"; 600 s and more drop the seconds.
    if (minutes >= 10 || rest == 0) {
        return "about " + std::to_string(minutes) + " min left";
    }
    return "about " + std::to_string(minutes) + " min " + std::to_string(rest) + " s left";
}

}  // namespace quintarn::reelkiln

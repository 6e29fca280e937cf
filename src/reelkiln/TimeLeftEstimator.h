#pragma once

#include <optional>
#include <string>

namespace quintarn::reelkiln {

// Guesses the time an encoding still needs from the pace so far, and says it in words.
class TimeLeftEstimator {
public:
    // Seconds left after `framesDone` of `frameCount` frames took `secondsSoFar`. None while too
    // little is done to judge the pace.
    static std::optional<double> secondsLeft(int framesDone, int frameCount, double secondsSoFar);

    // "about 12 s left", "about 2 min 5 s left", "less than a second left".
    static std::string describe(double secondsLeft);
};

}  // namespace quintarn::reelkiln

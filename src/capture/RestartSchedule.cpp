#include "capture/RestartSchedule.h"

namespace quintarn {

RestartSchedule::Clock::duration RestartSchedule::pauseBefore(int attempt)
{
    return attempt <= 1 ? Clock::duration::zero() : std::chrono::seconds(1 << (attempt - 2));
}

int RestartSchedule::due(Clock::time_point now, Clock::duration silentFor)
{
    if (silentFor < kStallAfter) {
        // Delivering (or a restarted pipeline still has time to deliver its first picture).
        if (attempts_ > 0 && now - lastAttempt_ > silentFor) {
            attempts_ = 0;  // a picture came after the last attempt
        }
        return 0;
    }
    if (attempts_ >= kMostAttempts) {
        return 0;
    }
    const int next = attempts_ + 1;
    if (attempts_ > 0 && now - lastAttempt_ < kStallAfter + pauseBefore(next)) {
        return 0;
    }
    attempts_ = next;
    lastAttempt_ = now;
    return next;
}

}  // namespace quintarn

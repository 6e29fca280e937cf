#include "capture/RestartSchedule.h"

namespace quintarn {

std::string RestartSchedule::reason(const std::string& deviceName, std::optional<Clock::duration> silentFor,
                                    int attempt)
{
    const std::string why =
        silentFor
            ? "No new picture from " + deviceName + " for " +
                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(*silentFor).count()) + " s"
            : deviceName + " is not running";
    return why + ": starting it again (attempt " + std::to_string(attempt) + " of " +
           std::to_string(kMostAttempts) + ")";
}

RestartSchedule::Clock::duration RestartSchedule::pauseBefore(int attempt)
{
    return attempt <= 1 ? Clock::duration::zero() : std::chrono::seconds(1 << (attempt - 2));
}

int RestartSchedule::due(Clock::time_point now, Clock::duration silentFor)
{
    if (silentFor < kStallAfter) {
        // Delivering (or a restarted pipeline still has time to deliver its first picture). The
        // silence of a pipeline with no picture yet counts from its making, a moment after the
        // attempt: only a picture well after that starts the count over.
        if (attempts_ > 0 && now - lastAttempt_ > silentFor + kStartingTime) {
            attempts_ = 0;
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

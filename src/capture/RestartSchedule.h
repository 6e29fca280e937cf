#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace quintarn {

// When a camera that stopped delivering pictures (it stalled, or its pipeline failed) is started
// again: once it has sent nothing for kStallAfter, then again after each further kStallAfter
// plus a pause that doubles (1, 2, 4, 8 s), kMostAttempts times at most. Pictures that flow again
// start the count over.
class RestartSchedule {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMostAttempts = 5;
    static constexpr std::chrono::seconds kStallAfter{5};
    // At most this long from an attempt to its new pipeline being made.
    static constexpr std::chrono::milliseconds kStartingTime{500};

    // Asked every so often with the time since the newest picture (or since the pipeline
    // started, before its first). The attempt to make now, from 1 to kMostAttempts, or 0.
    int due(Clock::time_point now, Clock::duration silentFor);
    // Starts the count over (a camera connected afresh).
    void reset() { attempts_ = 0; }
    int attempts() const { return attempts_; }

    // What OnStatus says of attempt `attempt`: "No new picture from HD Webcam for 5 s: starting it
    // again (attempt 1 of 5)"; `silentFor` empty when the device is not running at all.
    static std::string reason(const std::string& deviceName, std::optional<Clock::duration> silentFor,
                              int attempt);

private:
    static Clock::duration pauseBefore(int attempt);

    int attempts_ = 0;
    Clock::time_point lastAttempt_;
};

}  // namespace quintarn

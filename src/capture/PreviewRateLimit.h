#pragma once

#include <atomic>
#include <cstdint>

namespace quintarn {

// The preview's highest rate: at most `framesPerSecond` pictures a second (1 to 120), judged by
// the pictures' own times where they have them: a device's timestamps are as regular as its rate,
// while the moments pictures arrive jitter with the machine's load. Asked on the streaming thread;
// the rate may change from any thread.
class PreviewRateLimit {
public:
    explicit PreviewRateLimit(int framesPerSecond);

    void setFramesPerSecond(int framesPerSecond);
    // Whether the picture at `timeNs` (nanoseconds, any origin) is shown; if so, it is the one the
    // next is measured from.
    bool admits(std::int64_t timeNs);

private:
    std::atomic<int> framesPerSecond_;
    std::atomic<std::int64_t> lastShownNs_{-1};
};

}  // namespace quintarn

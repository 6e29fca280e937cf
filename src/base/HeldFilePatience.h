#pragma once

#include <chrono>
#include <functional>

namespace quintarn {

// How long to keep trying a file operation that another program refuses for a moment by holding
// the file open. On Windows, virus scanners, indexers and image viewers open each new or changed
// file for a fraction of a second, sharing it for reading and writing but not for deleting, and
// while they hold it a rename of it, a rename over it or its deletion fails. The pauses between
// attempts start at 10 ms and double up to 500 ms, adding up to at most 4 s (a scanner's look takes
// far less; a viewer that keeps the file open gets a clear failure instead of a program that hangs);
// then the last failure stands. The pause is given, so that tests run on a virtual clock.
class HeldFilePatience {
public:
    using Pause = std::function<void(std::chrono::milliseconds)>;

    static constexpr std::chrono::milliseconds kFirstPause{10};
    static constexpr std::chrono::milliseconds kLongestPause{500};
    static constexpr std::chrono::milliseconds kTotal{4000};

    // The calling thread sleeps between attempts, for up to kTotal in all.
    HeldFilePatience();
    // `pause` waits for the time given; the pauses add up to at most `total`.
    HeldFilePatience(Pause pause, std::chrono::milliseconds total);

    // Calls `attempt` (0 when done, else the system's error number) until it is done, fails with
    // an error for which `isHeld` says false, or the pauses have used up the total; pausing between
    // attempts. Returns the last attempt's result.
    unsigned long retry(const std::function<unsigned long()>& attempt,
                        const std::function<bool(unsigned long)>& isHeld) const;

private:
    Pause pause_;
    std::chrono::milliseconds total_;
};

}  // namespace quintarn

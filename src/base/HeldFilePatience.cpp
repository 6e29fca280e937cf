/*
 * Retries an operation that fails while another process holds the file, pausing between attempts.
 * Each pause doubles, up to kLongestPause, until the total is spent. The pause function is passed
 * in; the default constructor sleeps the calling thread.
 */
#include "base/HeldFilePatience.h"

#include <algorithm>
#include <thread>

namespace quintarn {

HeldFilePatience::HeldFilePatience()
    : HeldFilePatience([](std::chrono::milliseconds length) { std::this_thread::sleep_for(length); }, kTotal)
{
}

HeldFilePatience::HeldFilePatience(Pause pause, std::chrono::milliseconds total)
    : pause_(std::move(pause)), total_(total)
{
}

unsigned long HeldFilePatience::retry(const std::function<unsigned long()>& attempt,
                                      const std::function<bool(unsigned long)>& isHeld) const
{
    std::chrono::milliseconds waited{0};
    std::chrono::milliseconds next = kFirstPause;
    for (;;) {
        const unsigned long error = attempt();
        // With a total of zero, only one attempt is made.
        if (error == 0 || !isHeld(error) || waited >= total_) {
            return error;
        }
        // The last pause is cut short so that the whole wait keeps to the total.
        const std::chrono::milliseconds length = std::min(next, total_ - waited);
        pause_(length);
        waited += length;
        // With the defaults the pauses are 10, 20, 40, 80, 160 and 320 ms, then 500 six times
        // (3630 ms), then a last 370 ms that reaches 4000.
        next = std::min(next * 2, kLongestPause);
    }
}

}  // namespace quintarn

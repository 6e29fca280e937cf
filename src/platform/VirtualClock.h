#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/TimerFacility.h"

namespace quintarn {

// A timer facility on virtual time, for tests: nothing ticks until advance() is called, and a run
// of hours takes milliseconds. Time starts at 0 ms.
//
// Its timers keep the rules of Timer.h and behave as the Qt timers do in the cases that matter:
// - advance(d) delivers every tick that falls due up to now + d, in time order, on the calling
//   thread; what the handlers do meanwhile (enable, disable, re-period any timer) is honoured at
//   once, so a timer enabled by a handler ticks one period later within the same advance;
// - ticks due at the same instant are delivered in the order in which their timers were armed
//   (enabled, re-perioded, or rescheduled by their previous tick);
// - a timer never ticks inside its own tick handler: when a handler advances the clock itself (as
//   a test does to let time pass while a message box is open), the ticking timer is held back,
//   and its overdue ticks collapse into one delivered as soon as the handler returns; then it
//   counts its period again from that moment. Qt holds back a timer's ticks the same way.
//
// Single-threaded. Timers may outlive the clock.
class VirtualClock final : public TimerFacility {
public:
    // Told of each tick before its handler runs: the timer's id and the virtual time.
    using TickObserver = std::function<void(int timerId, std::int64_t atMs)>;

    VirtualClock();
    ~VirtualClock() override;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    // Timers are numbered from 1 in the order of creation (their id). Periods below 1 ms are
    // refused with std::invalid_argument: a timer that ticks "whenever idle" has no place on a
    // clock that only moves when told.
    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;

    // Moves time on by durationMs (not negative), delivering every tick due on the way.
    void advance(std::int64_t durationMs);
    // Moves time to the next due tick and delivers it (and only it). False when no timer is armed.
    bool advanceToNextTick();

    std::int64_t nowMs() const;
    // When the next tick falls due, if any timer is armed.
    std::optional<std::int64_t> nextTickAtMs() const;
    int armedTimerCount() const;
    // Ids of the armed timers, ascending.
    std::vector<int> armedTimerIds() const;

    void setTickObserver(TickObserver observer);

    struct Schedule;

private:
    std::shared_ptr<Schedule> schedule_;
};

}  // namespace quintarn

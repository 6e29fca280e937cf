#pragma once

#include "platform/TimerFacility.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quintarn {

// A timer facility on virtual time, for tests: nothing ticks until advance() is called, and a run
// of hours takes milliseconds. Time starts at 0 ms. The Windows timer facility keeps its timers on
// one as well, moved on by the real clock (Win32TimerSchedule), so both follow the same rules.
//
// Its timers keep the rules of Timer.h and follow Qt's timer dispatch (QTimerInfoList):
// - advance(d) delivers every tick that falls due up to now + d, in time order, on the calling
//   thread; what the handlers do meanwhile (enable, disable, re-period any timer) is honoured at
//   once, so a timer enabled by a handler ticks one period later within the same advance;
// - ticks due at the same instant are delivered in the order in which their timers were armed
//   (enabled, re-perioded, or rescheduled by their previous tick);
// - a tick does not run inside the handler of the same arming: when a handler advances the clock
//   itself (as a test does to let time pass while a message box's nested event loop runs), the
//   ticks of that arming that fall due meanwhile are dropped, and it goes on ticking on its own
//   grid of periods afterwards. Re-perioding, or disabling and enabling, arms the timer afresh
//   (Qt kills and restarts the timer), so a handler that does so first ticks again inside its own
//   nested loop, as Timer1 of the window does;
// - stall(d) stands for a thread busy for d: time moves on and nothing ticks; each overdue timer
//   then ticks once, in due order, and counts its period from that moment.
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
    // Moves time to the next tick that would be delivered and delivers it (and only it), dropping
    // the held-back ticks on the way. False when no timer could tick.
    bool advanceToNextTick();
    // Moves time on by durationMs (not negative) without delivering anything, as a busy thread.
    void stall(std::int64_t durationMs);

    std::int64_t nowMs() const;
    // When the next tick will be delivered, if any timer could tick.
    std::optional<std::int64_t> nextTickAtMs() const;
    // When the next tick falls due, delivered or held back by its running handler (advancing to
    // it then drops it): where a clock moved on by real time must look next.
    std::optional<std::int64_t> nextDueAtMs() const;
    int armedTimerCount() const;
    // Ids of the armed timers, ascending.
    std::vector<int> armedTimerIds() const;

    void setTickObserver(TickObserver observer);

    struct Schedule;

private:
    std::shared_ptr<Schedule> schedule_;
};

}  // namespace quintarn

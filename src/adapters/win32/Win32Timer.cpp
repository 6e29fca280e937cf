/*
 * Forwards each call to the schedule's clock timer and brackets every change with a catch-up and a
 * new wake.
 */
#include "adapters/win32/Win32Timer.h"

namespace quintarn {

Win32Timer::Win32Timer(std::shared_ptr<Win32TimerSchedule> schedule, std::unique_ptr<Timer> onClock)
    : schedule_(std::move(schedule)), onClock_(std::move(onClock))
{
}

void Win32Timer::setInterval(int periodMs)
{
    // Without the catch-up, the period would count from a clock that lags real time, and the tick
    // would come early.
    schedule_->catchUp();
    onClock_->setInterval(periodMs);
    schedule_->scheduleWake();
}

int Win32Timer::interval() const
{
    return onClock_->interval();
}

void Win32Timer::setEnabled(bool enabled)
{
    schedule_->catchUp();
    onClock_->setEnabled(enabled);
    schedule_->scheduleWake();
}

bool Win32Timer::isEnabled() const
{
    return onClock_->isEnabled();
}

}  // namespace quintarn

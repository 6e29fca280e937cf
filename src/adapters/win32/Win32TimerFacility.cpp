/*
 * Hands out timers that all live on one shared schedule and its virtual clock.
 */
#include "adapters/win32/Win32TimerFacility.h"

#include "adapters/win32/Win32Timer.h"
#include "adapters/win32/Win32TimerSchedule.h"

namespace quintarn {

Win32TimerFacility::Win32TimerFacility() : schedule_(std::make_shared<Win32TimerSchedule>()) {}

Win32TimerFacility::~Win32TimerFacility() = default;

std::unique_ptr<Timer> Win32TimerFacility::createTimer(std::function<void()> onTick)
{
    // Each timer holds the schedule too, so the schedule outlives the facility while any timer
    // remains.
    return std::make_unique<Win32Timer>(schedule_, schedule_->clock().createTimer(std::move(onTick)));
}

}  // namespace quintarn

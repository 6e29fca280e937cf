#pragma once

#include "adapters/win32/Win32TimerSchedule.h"
#include "platform/Timer.h"

#include <memory>

namespace quintarn {

// One timer of a Win32TimerFacility: a timer of its schedule's clock, caught up with the real time
// before it is armed and followed by a new wake after every change.
class Win32Timer final : public Timer {
public:
    Win32Timer(std::shared_ptr<Win32TimerSchedule> schedule, std::unique_ptr<Timer> onClock);

    void setInterval(int periodMs) override;
    int interval() const override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;

private:
    std::shared_ptr<Win32TimerSchedule> schedule_;
    std::unique_ptr<Timer> onClock_;  // goes before the schedule it lives on
};

}  // namespace quintarn

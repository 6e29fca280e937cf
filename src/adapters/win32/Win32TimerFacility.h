#pragma once

#include "platform/TimerFacility.h"

#include <memory>

namespace quintarn {

class Win32TimerSchedule;

// Makes timers that tick in the Win32 message loop of the thread that creates the facility,
// nested loops (message boxes, dialogs) included, by the rules of Timer.h (see
// Win32TimerSchedule). Periods are whole milliseconds from 1; a tick comes at its due time or up to
// about 10 ms later. Timers may outlive the facility; all of them are used on its thread.
class Win32TimerFacility final : public TimerFacility {
public:
    // Throws std::system_error when the thread's wake window cannot be made.
    Win32TimerFacility();
    ~Win32TimerFacility() override;

    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;

private:
    std::shared_ptr<Win32TimerSchedule> schedule_;
};

}  // namespace quintarn

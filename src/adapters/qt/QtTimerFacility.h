#pragma once

#include "platform/TimerFacility.h"

namespace quintarn {

// Makes QtTimer timers. They tick in the Qt event loop of the thread that creates them.
class QtTimerFacility final : public TimerFacility {
public:
    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;
};

}  // namespace quintarn

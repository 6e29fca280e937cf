#pragma once

#include <functional>
#include <memory>

#include "platform/Timer.h"

namespace quintarn {

// Makes timers. A new timer is disabled, with a period of 60,000 ms. onTick runs on each tick;
// it may enable, disable or re-period any timer of the same facility, itself included.
class TimerFacility {
public:
    virtual ~TimerFacility() = default;
    virtual std::unique_ptr<Timer> createTimer(std::function<void()> onTick) = 0;
};

}  // namespace quintarn

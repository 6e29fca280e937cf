/*
 * Hands out each timer as a QtTimer, which keeps the tick callback.
 */
#include "adapters/qt/QtTimerFacility.h"

#include "adapters/qt/QtTimer.h"

namespace quintarn {

std::unique_ptr<Timer> QtTimerFacility::createTimer(std::function<void()> onTick)
{
    return std::make_unique<QtTimer>(std::move(onTick));
}

}  // namespace quintarn

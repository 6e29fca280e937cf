/*
 * Creates timers as QtTimer objects that run the given tick handler and belong to the caller.
 */
#include "platform/qt/QtTimerFacility.h"

#include "platform/qt/QtTimer.h"

namespace quintarn {

std::unique_ptr<Timer> QtTimerFacility::createTimer(std::function<void()> onTick)
{
    return std::make_unique<QtTimer>(std::move(onTick));
}

}  // namespace quintarn

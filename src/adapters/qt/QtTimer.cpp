#include "adapters/qt/QtTimer.h"

namespace quintarn {

namespace {
constexpr int kDefaultPeriodMs = 60'000;
}

QtTimer::QtTimer(std::function<void()> onTick)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(false);
    timer_.setInterval(kDefaultPeriodMs);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(onTick));
}

void QtTimer::setInterval(int periodMs)
{
    // QTimer restarts an active timer's count on a new interval, as Timer promises.
    timer_.setInterval(periodMs);
}

int QtTimer::interval() const
{
    return timer_.interval();
}

void QtTimer::setEnabled(bool enabled)
{
    // QTimer::start() would restart an active timer; enabling an enabled timer changes nothing.
    if (enabled && !timer_.isActive()) {
        timer_.start();
    } else if (!enabled) {
        timer_.stop();
    }
}

bool QtTimer::isEnabled() const
{
    return timer_.isActive();
}

}  // namespace quintarn

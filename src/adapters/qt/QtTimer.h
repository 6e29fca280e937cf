#pragma once

#include "platform/Timer.h"

#include <QTimer>
#include <functional>

namespace quintarn {

// A window timer over QTimer, with Qt::PreciseTimer so that a one-minute step of the chain does
// not drift by the up to 5% that coarse timers allow. Ticks arrive on the thread that owns it.
class QtTimer final : public Timer {
public:
    explicit QtTimer(std::function<void()> onTick);

    void setInterval(int periodMs) override;
    int interval() const override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;

private:
    QTimer timer_;
};

}  // namespace quintarn

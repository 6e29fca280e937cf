#pragma once

namespace quintarn {

// One timer of the window: a period in milliseconds and an enabled flag. An enabled timer ticks
// one period after it was enabled and then once every period until it is disabled.
//
// Both implementations (Qt and the virtual clock) agree on the corner cases:
// - enabling a timer that is already enabled changes nothing (its count goes on);
// - setting the period of an enabled timer restarts its count from that moment;
// - a timer does not tick inside its own tick handler (while it runs a nested event loop, as a
//   message box does): ticks due meanwhile are dropped and it goes on on its grid. A handler that
//   re-arms it first (a new period, or disable and enable) lets it tick inside, as Qt then
//   registers the timer afresh;
// - ticks are delivered on the thread that runs the event loop (or calls advance()).
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setInterval(int periodMs) = 0;
    virtual int interval() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
};

}  // namespace quintarn

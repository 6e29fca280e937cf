#pragma once

#include "capture/CaptureEvents.h"

#include <chrono>
#include <functional>

namespace quintarn {

// Keeps the program alive while a call of the control runs for long (a capture): the only place
// that iterates GLib's main context from inside a call. Each round raises OnYield, so the window
// lets its pending events run, then dispatches what is due on GLib's default context (the
// pipeline's bus watch and, under Qt, the window's own events) for at most one period.
class ModalPump {
public:
    // OnYield at least this often while a call waits (40 times a second).
    static constexpr std::chrono::milliseconds kPeriod{25};

    explicit ModalPump(CaptureEvents& events) : events_(events) {}

    void yieldOnce();
    // Yields until `done` says so; `done` is asked before every round.
    void yieldUntil(const std::function<bool()>& done);

private:
    CaptureEvents& events_;
};

}  // namespace quintarn

#pragma once

#include "base/posix/UniqueFd.h"

#include <atomic>
#include <functional>
#include <thread>

namespace quintarn::reelkiln {

// Turns SIGINT, SIGTERM and SIGHUP into a request to stop instead of an abrupt end, so that an
// unfinished video is removed before the program exits. The signals are blocked in the thread
// that makes this object and in every thread it starts afterwards, so make it first, before any
// other thread exists. They are then read from a signalfd on a watcher thread of its own.
// Programs that Reelkiln starts must get an unblocked signal mask (see DesktopOpener).
class TerminationSignals {
public:
    // `onSignal` runs on the watcher thread with the signal's number, for each signal received.
    explicit TerminationSignals(std::function<void(int)> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The first signal received, 0 when none came.
    int received() const { return received_.load(); }

private:
    void watch();

    std::function<void(int)> onSignal_;
    UniqueFd signals_;
    UniqueFd wakeUp_;
    std::atomic<int> received_{0};
    std::thread watcher_;
};

}  // namespace quintarn::reelkiln

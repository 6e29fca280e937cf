#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace quintarn {

// Turns the system's requests to end the program into a request to stop instead of an abrupt
// end, so that an unfinished video is removed before the program exits.
//
// On POSIX systems: SIGINT, SIGTERM and SIGHUP. They are blocked in the thread that makes this
// object and in every thread it starts afterwards, so make it first, before any other thread
// exists; they are then read from a signalfd on a watcher thread of its own. Programs that
// the program starts must get an unblocked signal mask (DetachedProcess gives them one, and
// PosixShell gives one to the applications it opens documents with).
// On Windows: the console's Ctrl+C (SIGINT), Ctrl+Break (SIGBREAK) and the closing of the console,
// the user's logoff or the system's shutdown (SIGTERM), numbered as the C runtime numbers them.
// Windows ends the process as soon as a close, logoff or shutdown handler returns, so that
// handler waits until this object goes away (the program has cleaned up), for as long as Windows
// grants (about 5 s).
class TerminationSignals {
public:
    // `onSignal` runs on a thread of the watcher's with the signal's number, for each signal received.
    explicit TerminationSignals(std::function<void(int)> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The first signal received, 0 when none came.
    int received() const { return received_.load(); }

private:
    class Watcher;  // the system's part: posix/ or win32/TerminationSignalWatcher.cpp

    // Called by the watcher for each signal.
    void deliver(int number);

    std::function<void(int)> onSignal_;
    std::atomic<int> received_{0};
    std::unique_ptr<Watcher> watcher_;  // last: stops before the rest goes
};

}  // namespace quintarn

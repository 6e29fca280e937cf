#pragma once

#include "platform/TimerFacility.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quintarn::testing {

// The event loop that drives the timers of one TimerFacility, as a contract case sees it. The Qt
// loop runs in real time; the virtual clock's in virtual time. All times in milliseconds.
class TimerLoop {
public:
    virtual ~TimerLoop() = default;
    virtual TimerFacility& facility() = 0;
    // Runs `what` once, `afterMs` from now, from the event loop and outside any timer under test.
    virtual void at(int afterMs, std::function<void()> what) = 0;
    // Runs the event loop for durationMs; inside a tick handler, a nested loop as a modal box runs.
    virtual void runFor(int durationMs) = 0;
    // Keeps the thread busy for durationMs without running the event loop.
    virtual void stall(int durationMs) = 0;
    // Runs the event loop until `done` holds, for at most capMs.
    virtual void runUntil(const std::function<bool()>& done, int capMs) = 0;
};

// One rule of Timer.h, checked by the order of what happens rather than by how long it took, so
// that a loaded machine cannot flake the Qt run: every event whose place could move under load
// is due well after the one it must follow.
struct TimerContractCase {
    std::string name;
    // Sets timers up and runs the loop until the case is decided, writing each event into `log`.
    std::function<void(TimerLoop& loop, std::vector<std::string>& log)> run;
    std::vector<std::string> expected;
};

inline std::ostream& operator<<(std::ostream& out, const TimerContractCase& contractCase)
{
    return out << contractCase.name;
}

// The cases that the Qt facility and the virtual clock must both pass.
const std::vector<TimerContractCase>& timerContractCases();

}  // namespace quintarn::testing

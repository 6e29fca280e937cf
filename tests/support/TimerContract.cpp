#include "support/TimerContract.h"

#include <memory>
#include <utility>

namespace quintarn::testing {

namespace {

using Log = std::vector<std::string>;

// Generous: the Qt cases take at most 2.4 s when nothing is wrong.
constexpr int kCapMs = 20'000;

std::unique_ptr<Timer> loggingTimer(TimerLoop& loop, Log& log, const std::string& name, int periodMs,
                                    std::function<void()> alsoOnTick = {})
{
    auto timer = loop.facility().createTimer([&log, name, alsoOnTick = std::move(alsoOnTick)] {
        log.push_back(name);
        if (alsoOnTick) {
            alsoOnTick();
        }
    });
    timer->setInterval(periodMs);
    return timer;
}

void logAt(TimerLoop& loop, Log& log, int afterMs, const std::string& name)
{
    loop.at(afterMs, [&log, name] { log.push_back(name); });
}

void runUntilLogged(TimerLoop& loop, const Log& log, std::size_t count)
{
    loop.runUntil([&log, count] { return log.size() >= count; }, kCapMs);
}

std::vector<TimerContractCase> makeCases()
{
    std::vector<TimerContractCase> cases;

    // Due at 200 ms if the count goes on; at 300 ms, after the check, had it restarted.
    cases.push_back({"EnablingAnEnabledTimerKeepsItsCount",
                     [](TimerLoop& loop, Log& log) {
                         auto a = loggingTimer(loop, log, "a", 200);
                         a->setEnabled(true);
                         loop.at(100, [&] { a->setEnabled(true); });
                         logAt(loop, log, 250, "check");
                         runUntilLogged(loop, log, 2);
                     },
                     {"a", "check"}});

    // Due at 300 ms after the restart; at 200 ms, before the check, had it not restarted.
    cases.push_back({"NewPeriodOnAnEnabledTimerRestartsItsCount",
                     [](TimerLoop& loop, Log& log) {
                         auto a = loggingTimer(loop, log, "a", 200);
                         a->setEnabled(true);
                         loop.at(100, [&] { a->setInterval(200); });
                         logAt(loop, log, 250, "check");
                         runUntilLogged(loop, log, 2);
                     },
                     {"check", "a"}});

    // As Timer1 does: the next tick falls 300 ms after the first (at 400 ms), not at 200 ms.
    cases.push_back({"PeriodSetInsideItsOwnHandlerCountsFromThatTick",
                     [](TimerLoop& loop, Log& log) {
                         Timer* self = nullptr;
                         auto a = loggingTimer(loop, log, "a", 100, [&] { self->setInterval(300); });
                         self = a.get();
                         a->setEnabled(true);
                         logAt(loop, log, 250, "check");
                         runUntilLogged(loop, log, 3);
                     },
                     {"a", "check", "a"}});

    // "a" at 100 ms switches off itself and "b" (due at 150 ms); nothing ticks before the end.
    cases.push_back({"DisablingInsideAHandlerStopsTheTimers",
                     [](TimerLoop& loop, Log& log) {
                         std::unique_ptr<Timer> b = loggingTimer(loop, log, "b", 150);
                         Timer* self = nullptr;
                         auto a = loggingTimer(loop, log, "a", 100, [&] {
                             self->setEnabled(false);
                             b->setEnabled(false);
                         });
                         self = a.get();
                         a->setEnabled(true);
                         b->setEnabled(true);
                         logAt(loop, log, 350, "end");
                         runUntilLogged(loop, log, 2);
                     },
                     {"a", "end"}});

    // "a" (600 ms) opens a 1.5 s modal loop on its first tick. Its ticks due at 1200 and 1800 ms
    // are dropped, not delivered inside the loop nor caught up after it: the next comes at
    // 2400 ms on its grid, after the check at 2250 ms. "b" (900 ms) ticks inside the loop.
    cases.push_back({"TickDueWhileItsOwnHandlerRunsANestedLoopIsDropped",
                     [](TimerLoop& loop, Log& log) {
                         bool first = true;
                         auto a = loggingTimer(loop, log, "a", 600, [&] {
                             if (std::exchange(first, false)) {
                                 logAt(loop, log, 1650, "check");
                                 loop.runFor(1500);
                                 log.push_back("end");
                             }
                         });
                         auto b = loggingTimer(loop, log, "b", 900);
                         a->setEnabled(true);
                         b->setEnabled(true);
                         runUntilLogged(loop, log, 6);
                     },
                     {"a", "b", "b", "end", "check", "a"}});

    // The same with "a" alone: nothing else wakes the loop meanwhile, and still its ticks due at
    // 1200 and 1800 ms are dropped on the way rather than caught up once the loop ends (2100 ms).
    cases.push_back({"TickDueWhileItsOwnHandlerRunsANestedLoopIsDroppedWithNoOtherTimer",
                     [](TimerLoop& loop, Log& log) {
                         bool first = true;
                         auto a = loggingTimer(loop, log, "a", 600, [&] {
                             if (std::exchange(first, false)) {
                                 logAt(loop, log, 1650, "check");
                                 loop.runFor(1500);
                                 log.push_back("end");
                             }
                         });
                         a->setEnabled(true);
                         runUntilLogged(loop, log, 4);
                     },
                     {"a", "end", "check", "a"}});

    // As Timer1_Timer does when a save fails: the handler sets its own period first, which arms
    // the timer afresh, so it goes on ticking inside the modal loop. The loop lasts until two such
    // ticks came (a box closed by then), not a fixed time, so a loaded machine's late ticks cannot
    // fail it; a timer that does not tick inside keeps it open until the cap, and "end" comes first.
    cases.push_back({"TimerReperiodedInItsOwnHandlerTicksInsideItsNestedLoop",
                     [](TimerLoop& loop, Log& log) {
                         bool first = true;
                         Timer* self = nullptr;
                         auto a = loggingTimer(loop, log, "a", 300, [&] {
                             self->setInterval(300);
                             if (std::exchange(first, false)) {
                                 loop.runUntil([&log] { return log.size() >= 3; }, kCapMs);
                                 log.push_back("end");
                             }
                         });
                         self = a.get();
                         a->setEnabled(true);
                         runUntilLogged(loop, log, 4);
                     },
                     {"a", "a", "a", "end"}});

    // All four fall due while the thread is busy (200 ms): each ticks once, by due time and, among
    // equal due times, in the order armed; then each counts its period from that moment: "y30" at
    // 230 ms, then at 260 ms "z60" and "w60" (rearmed at 200 ms) before "y30" (rearmed at 230 ms).
    cases.push_back({"SeveralTimersDueAtOnceTickOnceEachInDueThenArmingOrder",
                     [](TimerLoop& loop, Log& log) {
                         auto x = loggingTimer(loop, log, "x90", 90);
                         auto y = loggingTimer(loop, log, "y30", 30);
                         auto z = loggingTimer(loop, log, "z60", 60);
                         auto w = loggingTimer(loop, log, "w60", 60);
                         for (Timer* timer : {x.get(), y.get(), z.get(), w.get()}) {
                             timer->setEnabled(true);
                         }
                         loop.stall(200);
                         runUntilLogged(loop, log, 8);
                     },
                     {"y30", "z60", "w60", "x90", "y30", "z60", "w60", "y30"}});

    // As the minute chain hands on: a timer enabled by a handler ticks one period later.
    cases.push_back({"TimerEnabledByAHandlerTicksOnePeriodLater",
                     [](TimerLoop& loop, Log& log) {
                         std::unique_ptr<Timer> b;
                         Timer* self = nullptr;
                         auto a = loggingTimer(loop, log, "a", 100, [&] {
                             b->setEnabled(true);
                             self->setEnabled(false);
                         });
                         self = a.get();
                         b = loggingTimer(loop, log, "b", 150, [&] { b->setEnabled(false); });
                         a->setEnabled(true);
                         logAt(loop, log, 200, "check");
                         runUntilLogged(loop, log, 3);
                     },
                     {"a", "check", "b"}});

    return cases;
}

}  // namespace

const std::vector<TimerContractCase>& timerContractCases()
{
    static const std::vector<TimerContractCase> cases = makeCases();
    return cases;
}

}  // namespace quintarn::testing

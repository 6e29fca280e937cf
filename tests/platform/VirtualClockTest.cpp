/*
 * Checks the virtual clock, whose timers tick only when the test moves virtual time with advance
 * or advanceToNextTick, so tick times and order can be compared exactly. The fixture's makeTimer
 * wraps each handler so that it first logs "<name>@<now>" into ticks and then runs an optional
 * extra action. That action lets a handler arm, disarm, re-period or destroy timers, or advance
 * the clock, while an advance is still running. The fixture owns every timer it makes, and
 * dropping one takes it off the clock's armed set. The last suite runs the shared timer contract
 * cases through VirtualTimerLoop, which builds one-shot probes and steps one tick at a time.
 */
#include "platform/VirtualClock.h"

#include "support/TimerContract.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quintarn {
namespace {

// A clock whose timers write "<name>@<virtual ms>" into one log on each tick.
class VirtualClockTest : public ::testing::Test {
protected:
    // The timer is held through a unique_ptr, so the returned reference stays valid when the
    // vector grows. The timer starts disabled, and setInterval alone does not arm it, so each test
    // chooses when to enable it.
    Timer& makeTimer(const std::string& name, int periodMs, std::function<void()> alsoOnTick = {})
    {
        // The log entry is written before alsoOnTick runs. It therefore records the instant the
        // tick was due, even when the extra action advances the clock itself.
        auto timer = clock.createTimer([this, name, alsoOnTick] {
            ticks.push_back(name + "@" + std::to_string(clock.nowMs()));
            if (alsoOnTick) {
                alsoOnTick();
            }
        });
        timer->setInterval(periodMs);
        timers.push_back(std::move(timer));
        return *timers.back();
    }

    VirtualClock clock;
    // Destroying an element here takes its timer off the clock, as the tests that clear or reset
    // entries check through armedTimerIds and nextDueAtMs.
    std::vector<std::unique_ptr<Timer>> timers;
    std::vector<std::string> ticks;
};

using Ticks = std::vector<std::string>;

// The FAIL inside the handler flags any tick. Ten minutes is ten times the default period, yet the
// clock still moves while nothing is armed.
TEST_F(VirtualClockTest, NewTimerIsDisabledWithAOneMinutePeriodAndNeverTicks)
{
    auto timer = clock.createTimer([] { FAIL() << "a disabled timer ticked"; });
    EXPECT_FALSE(timer->isEnabled());
    EXPECT_EQ(timer->interval(), 60'000);
    clock.advance(10 * 60'000);
    EXPECT_EQ(clock.nowMs(), 10 * 60'000);
    EXPECT_EQ(clock.armedTimerCount(), 0);
    EXPECT_FALSE(clock.nextTickAtMs().has_value());
}

// A 5000 ms period over 12000 ms delivers the ticks at 5000 and 10000 and leaves the next one due
// at 15000. The second advance ends exactly on 15000, which shows that a tick due at the very end
// of an advance is delivered.
TEST_F(VirtualClockTest, EnabledTimerTicksEveryPeriodAcrossSeveralAdvances)
{
    makeTimer("a", 5000).setEnabled(true);
    clock.advance(12'000);
    EXPECT_EQ(ticks, (Ticks{"a@5000", "a@10000"}));
    EXPECT_EQ(clock.nowMs(), 12'000);
    EXPECT_EQ(clock.nextTickAtMs(), 15'000);
    clock.advance(3000);
    EXPECT_EQ(ticks, (Ticks{"a@5000", "a@10000", "a@15000"}));
}

// Enabling again at 3000 keeps the running count, so the tick falls at 5000. A restart would have
// put it at 8000, past the 5000 ms reached here.
TEST_F(VirtualClockTest, EnablingAnEnabledTimerKeepsItsCount)
{
    auto& timer = makeTimer("a", 5000);
    timer.setEnabled(true);
    clock.advance(3000);
    timer.setEnabled(true);
    clock.advance(2000);
    EXPECT_EQ(ticks, (Ticks{"a@5000"}));
}

// Setting the same period at 3000 restarts the count, so the next tick is 3000 + 5000 = 8000. The
// one after that would be 13000, beyond the 10000 reached.
TEST_F(VirtualClockTest, NewPeriodOnAnEnabledTimerRestartsItsCount)
{
    auto& timer = makeTimer("a", 5000);
    timer.setEnabled(true);
    clock.advance(3000);
    timer.setInterval(5000);
    clock.advance(7000);
    EXPECT_EQ(ticks, (Ticks{"a@8000"}));
}

// The new 1000 ms period waits, unarmed, through 5000 ms. Enabling at 5000 then counts from that
// moment, giving the single tick at 6000.
TEST_F(VirtualClockTest, NewPeriodOnADisabledTimerDoesNotArmIt)
{
    auto& timer = makeTimer("a", 5000);
    timer.setInterval(1000);
    clock.advance(5000);
    EXPECT_TRUE(ticks.empty());
    timer.setEnabled(true);
    clock.advance(1000);
    EXPECT_EQ(ticks, (Ticks{"a@6000"}));
}

// Trace: a tick at 1000, disabled at 1500, enabled again at 6500, then a tick at 6500 + 1000 =
// 7500. The count starts afresh and is not kept on the old 1000 ms grid.
TEST_F(VirtualClockTest, DisabledTimerTicksNoMoreAndReenabledOneCountsAfresh)
{
    auto& timer = makeTimer("a", 1000);
    timer.setEnabled(true);
    clock.advance(1500);
    timer.setEnabled(false);
    clock.advance(5000);
    timer.setEnabled(true);
    clock.advance(1000);
    EXPECT_EQ(ticks, (Ticks{"a@1000", "a@7500"}));
}

TEST_F(VirtualClockTest, HandOnBetweenTimersInsideOneAdvanceKeepsTimeOrder)
{
    // A chain of three one-second steps that hands back to its start, as the minute chain does.
    Timer* steps[3] = {};
    for (int i = 0; i < 3; ++i) {
        // steps is captured by reference and i by value, so each handler reaches the timers
        // through the filled array. Each handler arms the next step before disarming itself.
        steps[i] = &makeTimer("t" + std::to_string(i + 1), 1000, [&steps, i] {
            steps[(i + 1) % 3]->setEnabled(true);
            steps[i]->setEnabled(false);
        });
    }
    steps[0]->setEnabled(true);
    clock.advance(4000);
    EXPECT_EQ(ticks, (Ticks{"t1@1000", "t2@2000", "t3@3000", "t1@4000"}));
    // Ids count from 1 in creation order. After t1's tick at 4000 its handler has armed t2 and
    // disarmed itself, which leaves id 2 as the only armed timer.
    EXPECT_EQ(clock.armedTimerIds(), (std::vector<int>{2}));
}

// Both timers are due at the same instants. The one enabled first ticks first at every instant,
// whatever order they were created in.
TEST_F(VirtualClockTest, TimersDueAtTheSameInstantTickInTheOrderTheyWereArmed)
{
    auto& early = makeTimer("created-first", 1000);
    auto& late = makeTimer("created-second", 1000);
    late.setEnabled(true);
    early.setEnabled(true);
    clock.advance(2000);
    EXPECT_EQ(ticks, (Ticks{"created-second@1000", "created-first@1000", "created-second@2000",
                            "created-first@2000"}));
}

TEST_F(VirtualClockTest, HandlerThatDisablesATimerDueAtTheSameInstantPreventsItsTick)
{
    Timer* second = nullptr;
    // second is filled in right after this call and before any timer is enabled, so the handler
    // never sees it null.
    auto& first = makeTimer("first", 1000, [&second] { second->setEnabled(false); });
    second = &makeTimer("second", 1000);
    first.setEnabled(true);
    second->setEnabled(true);
    clock.advance(3000);
    // first was armed first, so at 1000 its handler runs before second's tick and disables second.
    // The disabled second then never ticks, neither at that instant nor later.
    EXPECT_EQ(ticks, (Ticks{"first@1000", "first@2000", "first@3000"}));
}

TEST_F(VirtualClockTest, HandlerThatReperiodsItsOwnTimerSetsTheNextTickFromThatMoment)
{
    Timer* self = nullptr;
    // At 5000 the handler sets a 10000 ms period, which counts from the tick instant. The next
    // ticks therefore fall at 15000 and 25000.
    self = &makeTimer("a", 5000, [&self] { self->setInterval(10'000); });
    self->setEnabled(true);
    clock.advance(25'000);
    EXPECT_EQ(ticks, (Ticks{"a@5000", "a@15000", "a@25000"}));
}

TEST_F(VirtualClockTest, TicksOfATimerDueWhileItsOwnHandlerAdvancesTheClockAreDropped)
{
    // "a" opens something modal on its first tick, during which 2.5 s pass; "b" keeps ticking,
    // "a" does not tick inside itself (2000 and 3000 ms are dropped) and goes on on its grid.
    bool first = true;
    auto& a = makeTimer("a", 1000, [&] {
        if (std::exchange(first, false)) {
            // std::exchange clears the flag before the nested advance, so later ticks of "a" do
            // not advance the clock again.
            clock.advance(2500);
        }
    });
    auto& b = makeTimer("b", 1000);
    a.setEnabled(true);
    clock.advance(500);
    b.setEnabled(true);
    clock.advance(4000);
    // Trace: "a" is due at 1000 and "b", armed at 500, at 1500. The nested advance runs from 1000
    // to 3500 and delivers b at 1500, 2500 and 3500, while a's 2000 and 3000 are dropped. The
    // outer advance then ends at 500 + 4000 = 4500, so the nested time is not added to it, and it
    // delivers a at 4000 and b at 4500.
    EXPECT_EQ(ticks, (Ticks{"a@1000", "b@1500", "b@2500", "b@3500", "a@4000", "b@4500"}));
    EXPECT_EQ(clock.nowMs(), 4500);
}

TEST_F(VirtualClockTest, AdvanceToNextTickSkipsTheTicksOfItsOwnRunningHandler)
{
    // Inside its own handler, a timer alone on the clock has no tick to deliver.
    Timer* self = nullptr;
    std::vector<bool> advancedInside;
    self = &makeTimer("a", 1000, [&] {
        if (advancedInside.empty()) {
            // Inside the running handler the only armed timer is the one running, so this call
            // finds nothing to deliver and returns false.
            advancedInside.push_back(clock.advanceToNextTick());
            self->setInterval(1000);  // armed afresh: it may tick inside now
            advancedInside.push_back(clock.advanceToNextTick());
        }
    });
    self->setEnabled(true);
    clock.advance(1000);
    // The second call returns true, having delivered a@2000 inside the handler. That nested tick
    // does not advance again, because advancedInside is no longer empty.
    EXPECT_EQ(advancedInside, (std::vector<bool>{false, true}));
    EXPECT_EQ(ticks, (Ticks{"a@1000", "a@2000"}));
}

TEST_F(VirtualClockTest, NextDueTimeCountsTheHeldBackTicksThatNextTickTimeLeavesOut)
{
    // Inside its own handler "a" (every 1000 ms) has nothing to deliver, but its tick due at
    // 2000 ms is still due then: a clock moved on by real time looks there to drop it on its grid.
    std::optional<std::int64_t> nextTickInside;
    std::optional<std::int64_t> nextDueInside;
    makeTimer("a", 1000, [&] {
        // Inside the handler nextTickAtMs leaves out the running timer, while nextDueAtMs still
        // reports its next grid point at 2000.
        nextTickInside = clock.nextTickAtMs();
        nextDueInside = clock.nextDueAtMs();
    }).setEnabled(true);
    EXPECT_EQ(clock.nextDueAtMs(), 1000);
    clock.advance(1000);
    EXPECT_FALSE(nextTickInside.has_value());
    EXPECT_EQ(nextDueInside, 2000);
    timers.clear();
    // With every timer destroyed, nothing is due at all.
    EXPECT_FALSE(clock.nextDueAtMs().has_value());
}

TEST_F(VirtualClockTest, AdvanceToNextTickDeliversOneTickAtATime)
{
    makeTimer("a", 3000).setEnabled(true);
    makeTimer("b", 2000).setEnabled(true);
    // Each call moves the clock to the earliest due tick and delivers only that one: b at 2000
    // first, then a at 3000.
    EXPECT_TRUE(clock.advanceToNextTick());
    EXPECT_EQ(ticks, (Ticks{"b@2000"}));
    EXPECT_TRUE(clock.advanceToNextTick());
    EXPECT_EQ(ticks, (Ticks{"b@2000", "a@3000"}));
    EXPECT_EQ(clock.nowMs(), 3000);
    timers.clear();
    EXPECT_FALSE(clock.advanceToNextTick());
}

TEST_F(VirtualClockTest, ArmedTimersAreReportedByIdInCreationOrder)
{
    makeTimer("a", 1000);
    makeTimer("b", 1000).setEnabled(true);
    makeTimer("c", 1000).setEnabled(true);
    // Only armed timers are listed, so "a" (id 1), which is never enabled, is left out. Resetting
    // timers[1] destroys "b", and its id drops from the list.
    EXPECT_EQ(clock.armedTimerIds(), (std::vector<int>{2, 3}));
    EXPECT_EQ(clock.armedTimerCount(), 2);
    timers[1].reset();
    EXPECT_EQ(clock.armedTimerIds(), (std::vector<int>{3}));
}

TEST_F(VirtualClockTest, TimerMayDestroyItselfInItsHandler)
{
    std::unique_ptr<Timer> timer;
    int tickCount = 0;
    timer = clock.createTimer([&] {
        ++tickCount;
        // Resetting the pointer destroys the timer during its own tick. After that the clock
        // delivers nothing more for it and counts no armed timer.
        timer.reset();
    });
    timer->setInterval(1000);
    timer->setEnabled(true);
    clock.advance(5000);
    EXPECT_EQ(tickCount, 1);
    EXPECT_EQ(clock.armedTimerCount(), 0);
}

TEST(VirtualClockLifetime, TimerMayOutliveItsClock)
{
    std::unique_ptr<Timer> timer;
    {
        VirtualClock clock;
        timer = clock.createTimer([] {});
        timer->setEnabled(true);
    }
    // The clock is gone by now, yet the timer still accepts setEnabled and reports itself
    // disabled.
    timer->setEnabled(false);
    EXPECT_FALSE(timer->isEnabled());
}

TEST_F(VirtualClockTest, RefusesPeriodsBelowOneMillisecondAndGoingBack)
{
    auto& timer = makeTimer("a", 1000);
    EXPECT_THROW(timer.setInterval(0), std::invalid_argument);
    EXPECT_THROW(timer.setInterval(-5), std::invalid_argument);
    // A rejected interval leaves the previous one in place.
    EXPECT_EQ(timer.interval(), 1000);
    EXPECT_THROW(clock.advance(-1), std::invalid_argument);
}

// --- The timer contract, on virtual time -------------------------------------------------------

class VirtualTimerLoop final : public testing::TimerLoop {
public:
    // The contract cases reach the clock only through this TimerFacility, and they drive time
    // through the loop's methods.
    TimerFacility& facility() override { return clock_; }

    void at(int afterMs, std::function<void()> what) override
    {
        // A one-shot timer: it switches itself off on its tick.
        auto self = std::make_shared<Timer*>(nullptr);
        // The handler needs its own timer, which does not exist yet while the lambda is built. The
        // shared Timer* slot is therefore captured and filled in afterwards.
        auto probe = clock_.createTimer([self, what = std::move(what)] {
            (*self)->setEnabled(false);
            what();
        });
        *self = probe.get();
        // The interval counts from the current virtual time, so what runs at now + afterMs. The
        // probe stays in probes_ until the loop is destroyed.
        probe->setInterval(afterMs);
        probe->setEnabled(true);
        probes_.push_back(std::move(probe));
    }

    void runFor(int durationMs) override { clock_.advance(durationMs); }
    void stall(int durationMs) override { clock_.stall(durationMs); }

    void runUntil(const std::function<bool()>& done, int capMs) override
    {
        // The end is fixed once, from the time when runUntil starts.
        const std::int64_t endMs = clock_.nowMs() + capMs;
        // Each pass delivers one tick and then checks done again. The loop stops when done holds,
        // when the cap is reached or when no tick is due. The last step may carry the clock past
        // endMs, since the cap is checked only before each step.
        while (!done() && clock_.nowMs() < endMs && clock_.advanceToNextTick()) {
        }
    }

private:
    VirtualClock clock_;
    std::vector<std::unique_ptr<Timer>> probes_;
};

class VirtualClockContract : public ::testing::TestWithParam<testing::TimerContractCase> {};

// Each instantiated test takes the case's name as its suffix.
INSTANTIATE_TEST_SUITE_P(TimerRules, VirtualClockContract, ::testing::ValuesIn(testing::timerContractCases()),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_P(VirtualClockContract, BehavesAsQtTimersDo)
{
    VirtualTimerLoop loop;
    std::vector<std::string> log;
    // The case drives the loop and writes its events into log, which must equal the case's
    // expected list.
    GetParam().run(loop, log);
    EXPECT_EQ(log, GetParam().expected);
}

}  // namespace
}  // namespace quintarn

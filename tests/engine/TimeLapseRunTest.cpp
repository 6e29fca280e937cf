/*
 * Tests the engine's time-lapse run: whole runs of 250 frames at each of the eight intervals, a
 * change of interval during a run, and Start and Stop at chosen moments. Each test drives an
 * EngineRig through selectInterval, Command1_Click to start, clock.advance to let the timers tick,
 * and Command2_Click to stop. It then checks rig.saves (the time and path of each save), the
 * labels, the enabled timers and the shell requests that start the companion. Intervals up to a
 * minute are paced by Timer1 alone; longer ones tick Timer1 and then a chain of timers, one per
 * minute, up to the timer whose number is the interval's minutes. The tick observers require that
 * exactly one timer is armed at every tick.
 */
#include "EngineRig.h"
#include "base/PathText.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quintarn::testing {
namespace {

constexpr std::int64_t kMinuteMs = 60'000;

// Expects exactly one shell request: Open on the companion's path, with no parameters, no
// directory and show command 1. Because the ASSERT sits inside a void helper, a failure leaves
// only this helper, not the test that called it.
void expectTheCompanionStartedOnce(const EngineRig& rig)
{
    ASSERT_EQ(rig.shell.requests().size(), 1u);
    const ShellRequest& request = rig.shell.requests().front();
    EXPECT_EQ(request.verb, "Open");
    EXPECT_EQ(request.file, rig.companionPath());
    EXPECT_EQ(request.parameters, "");
    EXPECT_EQ(request.directory, "");
    EXPECT_EQ(request.showCommand, 1);
}

// --- Whole runs at each interval ------------------------------------------------------------

struct IntervalCase {
    // The position in the interval list that selectInterval picks.
    int index;
    std::int64_t intervalMs;
    // The period Timer1 must be given at Start: the whole interval when it is one minute or less,
    // otherwise 60,000 ms.
    int basePeriodMs;
    std::vector<int> ticksOfOneInterval;  // the timers that tick from one frame to the next
};

// Gives gtest a readable name for each case in failure messages, where it would otherwise print
// the structure's bytes.
std::ostream& operator<<(std::ostream& out, const IntervalCase& c)
{
    return out << "index " << c.index;
}

class WholeRun : public ::testing::TestWithParam<IntervalCase> {};

// Returns 1 through stopTimer in order; for example, chainUpTo(5) is {1, 2, 3, 4, 5}, the ticks of
// a five-minute interval.
std::vector<int> chainUpTo(int stopTimer)
{
    std::vector<int> way;
    for (int number = 1; number <= stopTimer; ++number) {
        way.push_back(number);
    }
    return way;
}

// Names the cases Index0 to Index7 after their interval index.
INSTANTIATE_TEST_SUITE_P(EveryInterval, WholeRun,
                         ::testing::Values(IntervalCase{0, 5'000, 5'000, {1}}, IntervalCase{1, 10'000, 10'000, {1}},
                                           IntervalCase{2, 30'000, 30'000, {1}},
                                           IntervalCase{3, 60'000, 60'000, {1}},
                                           IntervalCase{4, 5 * kMinuteMs, 60'000, chainUpTo(5)},
                                           IntervalCase{5, 10 * kMinuteMs, 60'000, chainUpTo(10)},
                                           IntervalCase{6, 30 * kMinuteMs, 60'000, chainUpTo(30)},
                                           IntervalCase{7, 60 * kMinuteMs, 60'000, chainUpTo(60)}),
                         [](const auto& testInfo) { return "Index" + std::to_string(testInfo.param.index); });

TEST_P(WholeRun, Saves250FramesInOrderAtTheIntervalThenStopsEverything)
{
    const IntervalCase& interval = GetParam();
    EngineRig rig;
    rig.selectInterval(interval.index);
    std::vector<int> tickingTimers;
    // Records every tick in order, so the test can later compare the first interval's path through
    // the timers and the total count.
    rig.clock.setTickObserver([&](int timerId, std::int64_t) {
        tickingTimers.push_back(timerId);
        // Between two ticks of a run exactly one timer is enabled: the one ticking now.
        EXPECT_EQ(rig.clock.armedTimerIds(), std::vector<int>{timerId});
    });

    // Start saves frame 1 at once, so the counter shows 2, the number of the next frame.
    rig.engine.Command1_Click();
    EXPECT_EQ(rig.Label1.text(), "2");
    EXPECT_EQ(rig.Label2.text(), "Working...");
    EXPECT_EQ(rig.enabledTimers(), std::vector<int>{1});
    EXPECT_EQ(rig.engine.timer(1).interval(), interval.basePeriodMs);

    // Stops 1 ms short of frame 250: at 5 s that is 1,244,999 ms, with frame 250 due at 1,245,000.
    // Until then the counter reads 250 and the companion has not been started; the final 1 ms
    // saves frame 250 and ends the run.
    rig.clock.advance(249 * interval.intervalMs - 1);
    EXPECT_EQ(rig.Label1.text(), "250");
    EXPECT_TRUE(rig.shell.requests().empty());
    rig.clock.advance(1);

    std::vector<TimedSave> expected;
    for (int frame = 1; frame <= 250; ++frame) {
        // Frame n is due at (n - 1) intervals: frame 3 of a 5 s run is saved at 10,000 ms.
        expected.push_back({(frame - 1) * interval.intervalMs, rig.framePath(frame)});
    }
    EXPECT_EQ(rig.saves, expected);
    EXPECT_TRUE(rig.idle());
    EXPECT_TRUE(rig.enabledTimers().empty());
    expectTheCompanionStartedOnce(rig);
    EXPECT_TRUE(rig.messages.requests().empty());

    // One interval's way through the timers, then back to Timer1 for the next.
    std::vector<int> firstWay = interval.ticksOfOneInterval;
    // The next interval starts again with Timer1, so the expected path is the chain followed by
    // one more Timer1 tick.
    firstWay.push_back(1);
    ASSERT_GE(tickingTimers.size(), firstWay.size());
    EXPECT_EQ(std::vector<int>(tickingTimers.begin(), tickingTimers.begin() + static_cast<long>(firstWay.size())),
              firstWay);
    // Each of the 249 intervals after frame 1 ticks its chain once, and nothing ticks after frame
    // 250: a five-minute run gives 249 × 5 = 1,245 ticks.
    EXPECT_EQ(tickingTimers.size(), 249 * interval.ticksOfOneInterval.size());

    // Nothing is left to tick after the end of the run.
    rig.clock.advance(2 * 60 * kMinuteMs);
    // Two further hours, longer than the longest interval, bring no extra save and no second start
    // of the companion.
    EXPECT_EQ(rig.saves.size(), 250u);
    EXPECT_EQ(rig.shell.requests().size(), 1u);
}

// Saves real files into an Images folder and checks them against the frame paths.
TEST(WholeRunOnDisk, WritesExactlyTheFiles001To250IntoTheImagesFolder)
{
    TemporaryFolder folder;
    // A program folder named beyond ASCII: on Windows its name must not pass the ANSI code page.
    const std::filesystem::path programFolder = folder.path() / pathFromUtf8("Zeitraffer Café 時間");
    std::filesystem::create_directories(programFolder / "Images");
    EngineRig rig(programFolder);
    rig.camera.setWriteFiles(true);

    rig.engine.Command1_Click();
    // Advances to the moment frame 250 falls due at 5 s per frame.
    rig.clock.advance(249 * 5'000);

    std::vector<std::string> written;
    // Each file written must be non-empty. The names are sorted before comparing, while the
    // expected list stays in frame order, so the frame paths must sort in the same order as their
    // numbers.
    for (const auto& entry : std::filesystem::directory_iterator(programFolder / "Images")) {
        EXPECT_GT(entry.file_size(), 0u) << utf8FromPath(entry.path());
        written.push_back(utf8FromPath(entry.path()));
    }
    std::sort(written.begin(), written.end());
    std::vector<std::string> expected;
    for (int frame = 1; frame <= 250; ++frame) {
        expected.push_back(rig.framePath(frame));
    }
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(rig.idle());
    expectTheCompanionStartedOnce(rig);
}

// --- Changing the interval during a run -----------------------------------------------------

struct IntervalChangeCase {
    // Names the case, both in test names and in failure messages.
    const char* situation;
    int indexAtStart;
    // The time after Start at which the new interval is chosen.
    std::int64_t changeAtMs;
    int newIndex;
    // The times at which frames 2, 3 and 4 are due, since frame 1 is always saved at 0.
    std::vector<std::int64_t> framesTwoToFourAtMs;
};

std::ostream& operator<<(std::ostream& out, const IntervalChangeCase& c)
{
    return out << c.situation;
}

class IntervalChangeDuringRun : public ::testing::TestWithParam<IntervalChangeCase> {};

// In SecondsToSeconds, the frame already due at 5 s under the old interval is still saved then,
// and later frames follow 10 s apart, at 15,000 and 25,000.
INSTANTIATE_TEST_SUITE_P(
    EverySituation, IntervalChangeDuringRun,
    ::testing::Values(
        // Timer1 paces a seconds interval.
        IntervalChangeCase{"SecondsToSeconds", 0, 2'000, 1, {5'000, 15'000, 25'000}},
        IntervalChangeCase{"SecondsToMinutes", 0, 2'000, 4, {245'000, 545'000, 845'000}},
        // Timer1 counts the first minute of a minute interval.
        IntervalChangeCase{"FirstMinuteToSeconds", 4, 30'000, 1, {60'000, 70'000, 80'000}},
        IntervalChangeCase{"FirstMinuteToOtherMinutes", 4, 30'000, 5, {600'000, 1'200'000, 1'800'000}},
        // 30 Mins lowered to 5 Mins while Timer3 is enabled: Timer5 saves, five minutes in.
        IntervalChangeCase{"ChainLoweredBeforeItsNewStopTimer", 6, 150'000, 4, {300'000, 600'000, 900'000}},
        // 60 Mins lowered to 10 Mins while Timer40 is enabled: Timer60 saves all the same.
        IntervalChangeCase{"ChainLoweredAfterTimer30", 7, 39 * kMinuteMs + 30'000, 5,
                           {3'600'000, 4'200'000, 4'800'000}},
        IntervalChangeCase{"ChainRaisedBeforeTheNextStopTimer", 4, 150'000, 5, {600'000, 1'200'000, 1'800'000}},
        // Lowered after the chain passed the new stop timer: the next stop timer that finds the
        // index below its own saves the overdue frame and hands back to Timer1.
        IntervalChangeCase{"ChainLoweredPastItsNewStopTimer", 6, 450'000, 4, {600'000, 900'000, 1'200'000}},
        IntervalChangeCase{"ChainLoweredToSeconds", 5, 150'000, 0, {300'000, 360'000, 365'000}}),
    [](const auto& testInfo) { return std::string(testInfo.param.situation); });

// The tick observer checks that exactly one timer stays armed, even across the change of interval.
TEST_P(IntervalChangeDuringRun, NextFramesFollowTheNewInterval)
{
    const IntervalChangeCase& change = GetParam();
    EngineRig rig;
    rig.selectInterval(change.indexAtStart);
    rig.clock.setTickObserver([&](int timerId, std::int64_t) {
        EXPECT_EQ(rig.clock.armedTimerIds(), std::vector<int>{timerId});
    });
    rig.engine.Command1_Click();
    rig.clock.advance(change.changeAtMs);
    rig.selectInterval(change.newIndex);
    // Label6 shows the index of the interval now chosen.
    EXPECT_EQ(rig.Label6.text(), std::to_string(change.newIndex));

    // Advances to the time frame 4 is due. Frames 1 to 4 are then saved, so the counter reads 5.
    rig.clock.advance(change.framesTwoToFourAtMs.back() - change.changeAtMs);
    std::vector<TimedSave> expected{{0, rig.framePath(1)}};
    for (std::size_t i = 0; i < change.framesTwoToFourAtMs.size(); ++i) {
        expected.push_back({change.framesTwoToFourAtMs[i], rig.framePath(static_cast<int>(i) + 2)});
    }
    EXPECT_EQ(rig.saves, expected);
    EXPECT_EQ(rig.Label1.text(), "5");
}

// --- Start and Stop at any moment -----------------------------------------------------------

struct RestartCase {
    const char* situation;
    int index;
    // Time after the first Start at which Start is clicked again.
    std::int64_t restartAtMs;
    // The length of the chosen interval, used to step through the new run.
    std::int64_t intervalMs;
};

std::ostream& operator<<(std::ostream& out, const RestartCase& c)
{
    return out << c.situation;
}

class StartDuringRun : public ::testing::TestWithParam<RestartCase> {};

INSTANTIATE_TEST_SUITE_P(WhileTimersRun, StartDuringRun,
                         ::testing::Values(RestartCase{"WhileTimer1PacesSeconds", 0, 12'000, 5'000},
                                           RestartCase{"WhileTimer1CountsTheFirstMinute", 5, 30'000, 10 * kMinuteMs},
                                           RestartCase{"WhileAChainTimerIsEnabled", 4, 150'000, 5 * kMinuteMs},
                                           RestartCase{"WhileTheChainIsPastTimer30", 7, 45 * kMinuteMs,
                                                       60 * kMinuteMs}),
                         [](const auto& testInfo) { return std::string(testInfo.param.situation); });

// Clears rig.saves before the second Start so that only the new run's saves are compared. The new
// run saves frame 1 at the moment of the restart, for example 12,000, 17,000 and 22,000 in the
// first case; restarting never starts the companion.
TEST_P(StartDuringRun, BeginsAFreshRunAndLeavesNoTimerOfTheOldOne)
{
    const RestartCase& restart = GetParam();
    EngineRig rig;
    rig.selectInterval(restart.index);
    rig.engine.Command1_Click();
    rig.clock.advance(restart.restartAtMs);
    rig.saves.clear();

    rig.engine.Command1_Click();
    EXPECT_EQ(rig.Label1.text(), "2");
    EXPECT_EQ(rig.Label2.text(), "Working...");
    EXPECT_EQ(rig.enabledTimers(), std::vector<int>{1});

    rig.clock.advance(2 * restart.intervalMs);
    const std::int64_t t = restart.restartAtMs;
    EXPECT_EQ(rig.saves, (std::vector<TimedSave>{{t, rig.framePath(1)},
                                                 {t + restart.intervalMs, rig.framePath(2)},
                                                 {t + 2 * restart.intervalMs, rig.framePath(3)}}));
    EXPECT_TRUE(rig.shell.requests().empty());
}

struct StopCase {
    const char* situation;
    int index;
    // The first case, WhenIdle, uses -1 so that Stop is clicked with no run going.
    std::int64_t stopAtMs;  // negative: Stop with no run going
    // Frames saved before Stop, which is also the number of saves still expected three hours
    // later.
    int framesSavedBeforeStop;
};

std::ostream& operator<<(std::ostream& out, const StopCase& c)
{
    return out << c.situation;
}

class Stop : public ::testing::TestWithParam<StopCase> {};

// WithTheCounterAt37 stops at 177,500 ms, after frame 36 at 175,000. WhileAChainTimerIsEnabled
// picks a 10-minute interval and stops 3 min 10 ms in, after only frame 1.
// WhileTimer1CountsAFirstMinute stops 5 ms after frame 2 of a 60-minute run.
INSTANTIATE_TEST_SUITE_P(AtAnyMoment, Stop,
                         ::testing::Values(StopCase{"WhenIdle", 3, -1, 0},
                                           StopCase{"WithTheCounterAt37", 0, 36 * 5'000 - 2'500, 36},
                                           StopCase{"WhileAChainTimerIsEnabled", 5, 3 * kMinuteMs + 10, 1},
                                           StopCase{"WhileTimer1CountsAFirstMinute", 7, 60 * kMinuteMs + 5, 2}),
                         [](const auto& testInfo) { return std::string(testInfo.param.situation); });

// Stop starts the companion even when clicked with no run going.
TEST_P(Stop, ResetsTheRunStateStopsEveryTimerAndStartsTheCompanion)
{
    const StopCase& stop = GetParam();
    EngineRig rig;
    rig.selectInterval(stop.index);
    if (stop.stopAtMs >= 0) {
        rig.engine.Command1_Click();
        rig.clock.advance(stop.stopAtMs);
    }
    rig.engine.Command2_Click();

    EXPECT_TRUE(rig.idle());
    EXPECT_TRUE(rig.enabledTimers().empty());
    expectTheCompanionStartedOnce(rig);
    // The interval stays for the next Start.
    EXPECT_EQ(rig.Label6.text(), std::to_string(stop.index));

    // Three hours after Stop, there is still no further save and no second start of the companion.
    rig.clock.advance(3 * 60 * kMinuteMs);
    EXPECT_EQ(rig.saves.size(), static_cast<std::size_t>(stop.framesSavedBeforeStop));
    // Whatever was saved before Stop must be frames 1 onward, in order.
    for (std::size_t i = 0; i < rig.saves.size(); ++i) {
        EXPECT_EQ(rig.saves[i].path, rig.framePath(static_cast<int>(i) + 1));
    }
    EXPECT_EQ(rig.shell.requests().size(), 1u);
}

TEST(StopLeavesTheFrames, FramesOfTheStoppedRunStayOnDisk)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "Images");
    EngineRig rig(folder.path());
    rig.camera.setWriteFiles(true);
    rig.engine.Command1_Click();
    // Advancing 175,000 ms saves frames 1 to 36, so the counter reads 37.
    rig.clock.advance(35 * 5'000);
    EXPECT_EQ(rig.Label1.text(), "37");
    rig.engine.Command2_Click();

    for (int frame = 1; frame <= 36; ++frame) {
        EXPECT_TRUE(std::filesystem::exists(pathFromUtf8(rig.framePath(frame)))) << frame;
    }
    EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(rig.framePath(37))));
}

}  // namespace
}  // namespace quintarn::testing

/*
 * Checks the interval selector. For each row of kRows and both directions, the test puts the
 * labels on that row, clicks Command3 (increase) or Command4 (decrease), and expects the
 * neighbouring row, or the same row at either end, with the run left untouched. A second test
 * clicks during a run and expects only the shown interval to change.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "EngineRig.h"

namespace quintarn::testing {
namespace {

// The texts of Label6, Label4 and Label5 for one row.
struct Shown {
    std::string index;
    std::string value;
    std::string unit;
};

// The eight intervals as the window shows them.
const Shown kRows[] = {{"0", "5", " Secs"},  {"1", "10", " Secs"}, {"2", "30", " Secs"}, {"3", "60", " Secs"},
                       {"4", "5", " Mins"},  {"5", "10", " Mins"}, {"6", "30", " Mins"}, {"7", "60", " Mins"}};

struct StepCase {
    int from;
    bool increase;
    int expected;
};

std::ostream& operator<<(std::ostream& out, const StepCase& c)
{
    return out << (c.increase ? "increase from " : "decrease from ") << c.from;
}

class IntervalSelector : public ::testing::TestWithParam<StepCase> {};

// 16 cases. Increasing from 7 stays at 7, and decreasing from 0 stays at 0.
std::vector<StepCase> everyStep()
{
    std::vector<StepCase> cases;
    for (int from = 0; from < 8; ++from) {
        cases.push_back({from, true, from == 7 ? 7 : from + 1});
        cases.push_back({from, false, from == 0 ? 0 : from - 1});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FromEveryRowBothWays, IntervalSelector, ::testing::ValuesIn(everyStep()),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param.increase ? "Increase" : "Decrease") + "From" +
                                    std::to_string(testInfo.param.from);
                         });

TEST_P(IntervalSelector, StepsOneRowAndStopsAtTheEnds)
{
    const StepCase& step = GetParam();
    EngineRig rig;
    const Shown& from = kRows[step.from];
    // The labels are set directly rather than by clicking, so each case starts from its row with
    // no other click made.
    rig.Label6.setText(from.index);
    rig.Label4.setText(from.value);
    rig.Label5.setText(from.unit);

    if (step.increase) {
        rig.engine.Command3_Click();
    } else {
        rig.engine.Command4_Click();
    }

    const Shown& expected = kRows[step.expected];
    EXPECT_EQ(rig.Label6.text(), expected.index);
    EXPECT_EQ(rig.Label4.text(), expected.value);
    EXPECT_EQ(rig.Label5.text(), expected.unit);
    // Choosing an interval never touches the run.
    EXPECT_EQ(rig.Label1.text(), "1");
    EXPECT_EQ(rig.Label2.text(), "Timer Stopped");
    EXPECT_TRUE(rig.camera.savedFramePaths().empty());
    EXPECT_EQ(rig.clock.armedTimerCount(), 0);
}

TEST(IntervalSelectorDuringRun, ChangesTheShownIntervalAtOnceAndLeavesTheTimersAlone)
{
    EngineRig rig;
    rig.engine.Command1_Click();
    // At 2 s frame 1 is saved and the counter shows 2, but Timer1's next 5 s tick has not come
    // yet.
    rig.clock.advance(2'000);
    rig.engine.Command3_Click();
    EXPECT_EQ(rig.Label4.text(), "10");
    EXPECT_EQ(rig.Label5.text(), " Secs");
    EXPECT_EQ(rig.enabledTimers(), std::vector<int>{1});
    // The 10 s now shown does not retime the running timer.
    EXPECT_EQ(rig.engine.timer(1).interval(), 5'000);
    EXPECT_EQ(rig.Label1.text(), "2");
}

}  // namespace
}  // namespace quintarn::testing

/*
 * Checks TimeLeftEstimator: secondsLeft projects the time still needed from frames done, frames in
 * all and seconds spent so far, and gives nothing while it is too early to judge. describe puts a
 * number of seconds into words.
 */
#include "reelkiln/TimeLeftEstimator.h"

#include <gtest/gtest.h>

namespace quintarn::reelkiln {
namespace {

TEST(TimeLeftEstimatorTest, JudgesFromThePaceSoFar)
{
    // 50 frames in 2 s is 0.04 s a frame, so the 200 frames left take 8 s.
    EXPECT_DOUBLE_EQ(*TimeLeftEstimator::secondsLeft(50, 250, 2.0), 8.0);
    EXPECT_DOUBLE_EQ(*TimeLeftEstimator::secondsLeft(249, 250, 24.9), 0.1);
    EXPECT_DOUBLE_EQ(*TimeLeftEstimator::secondsLeft(250, 250, 30.0), 0.0);
    // Too early to judge: too few frames, or too little time.
    EXPECT_FALSE(TimeLeftEstimator::secondsLeft(0, 250, 5.0));
    EXPECT_FALSE(TimeLeftEstimator::secondsLeft(1, 250, 5.0));
    EXPECT_FALSE(TimeLeftEstimator::secondsLeft(10, 250, 0.1));
}

TEST(TimeLeftEstimatorTest, SaysItInWords)
{
    // Seconds are rounded to whole ones (12.4 gives 12, 0.4 gives "less than a second"). Past some
    // length only minutes are shown: 125 s keeps its 5 s, but 725 s drops them.
    const std::pair<double, const char*> cases[] = {
        {0.0, "less than a second left"}, {0.4, "less than a second left"}, {1.0, "about 1 s left"},
        {12.4, "about 12 s left"},        {59.4, "about 59 s left"},        {60.0, "about 1 min left"},
        {125.0, "about 2 min 5 s left"},  {725.0, "about 12 min left"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(TimeLeftEstimator::describe(seconds), text) << seconds;
    }
}

}  // namespace
}  // namespace quintarn::reelkiln

// When a camera that stopped delivering is started again.

#include "capture/RestartSchedule.h"

#include <gtest/gtest.h>
#include <vector>

namespace quintarn {
namespace {

using namespace std::chrono_literals;
using Clock = RestartSchedule::Clock;

TEST(RestartSchedule, TriesAfterFiveSilentSecondsThenWithADoublingPauseAndGivesUpAfterFive)
{
    RestartSchedule schedule;
    const Clock::time_point start{};
    // Asked every half second; the camera never delivers again, so the silence counts from each
    // attempt's new pipeline.
    std::vector<double> attemptsAt;
    Clock::time_point lastAttempt = start - 10s;
    for (auto now = start; now < start + 120s; now += 500ms) {
        const auto silentFor = std::min<Clock::duration>(now - (start - 10s), now - lastAttempt);
        if (const int attempt = schedule.due(now, silentFor)) {
            EXPECT_EQ(attempt, static_cast<int>(attemptsAt.size()) + 1);
            attemptsAt.push_back(std::chrono::duration<double>(now - start).count());
            lastAttempt = now;
        }
    }
    // 5 s of silence each time, plus 0, 1, 2, 4, 8 s of pause.
    EXPECT_EQ(attemptsAt, (std::vector<double>{0, 6, 13, 22, 35}));
}

TEST(RestartSchedule, ANewPipelineWithoutPicturesKeepsTheCount)
{
    // As a device session measures it: the silence of each attempt's pipeline counts from its
    // making, 200 ms after the attempt, and no picture ever comes.
    RestartSchedule schedule;
    const Clock::time_point start{};
    Clock::time_point pipelineMade = start - 10s;
    std::vector<int> attempts;
    for (auto now = start; now < start + 120s; now += 500ms) {
        if (const int attempt = schedule.due(now, now - pipelineMade)) {
            attempts.push_back(attempt);
            pipelineMade = now + 200ms;
        }
    }
    EXPECT_EQ(attempts, (std::vector<int>{1, 2, 3, 4, 5})) << "five attempts, then it gives up";
}

TEST(RestartSchedule, PicturesAfterAnAttemptStartTheCountOver)
{
    RestartSchedule schedule;
    const Clock::time_point start{};
    EXPECT_EQ(schedule.due(start, 6s), 1);
    EXPECT_EQ(schedule.due(start + 2s, 1s), 0) << "a picture came a second ago";
    EXPECT_EQ(schedule.attempts(), 0);
    EXPECT_EQ(schedule.due(start + 9s, 5s), 1) << "a new stall is attempt 1 again";
    EXPECT_EQ(schedule.due(start + 10s, 6s), 0) << "too soon after the attempt";
    EXPECT_EQ(schedule.due(start + 4500ms, 4s), 0) << "a healthy camera is left alone";
}

}  // namespace
}  // namespace quintarn

/*
 * Checks PictureArrivals, which follows the pictures of one named camera. It decides how long the
 * latest picture stays fresh, what message a refused save carries, and that a recorded failure
 * ends a waiting save. Each test builds it with the camera's name, feeds it arrived() and
 * recordFailure(), and reads the waits through failureOf, which gives the thrown message or an
 * empty string when nothing was thrown.
 */
#include "capture/PictureArrivals.h"

#include "capture/CaptureError.h"
#include "support/FailureOf.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace quintarn {
namespace {

using namespace std::chrono_literals;
using Clock = PictureArrivals::Clock;

using testing::failureOf;

TEST(PictureArrivals, StalenessIsTwoSecondsOrThreeFrameIntervals)
{
    // At 30/1 three intervals are only 0.1 s, so the two-second floor wins; at 1/1 three intervals
    // give 3 s, and at 1/2, one picture every two seconds, 6 s.
    EXPECT_EQ(PictureArrivals::staleAfter({"YUY2", 640, 480, 30, 1}), Clock::duration(2s));
    EXPECT_EQ(PictureArrivals::staleAfter({"YUY2", 640, 480, 1, 1}), Clock::duration(3s));
    EXPECT_EQ(PictureArrivals::staleAfter({"YUY2", 640, 480, 1, 2}), Clock::duration(6s));
    EXPECT_EQ(PictureArrivals::staleAfter({"YUY2", 640, 480, 0, 1}), Clock::duration(3s))
        << "an unknown rate counts as one picture a second";
}

TEST(PictureArrivals, ASaveIsRefusedWithWhatIsWrong)
{
    const auto now = Clock::now();
    {
        PictureArrivals arrivals("Camera");
        // Before any arrived() both waits fail; a zero timeout gives up at once and says "0 s".
        EXPECT_EQ(failureOf([&] { arrivals.awaitSaveable(1, now, 1h); }), "No picture from Camera yet");
        EXPECT_EQ(failureOf([&] { arrivals.awaitFirstPicture(0ms); }), "No picture from Camera within 0 s");
    }
    {
        PictureArrivals arrivals("Camera");
        EXPECT_TRUE(arrivals.measuringBrightness());
        arrivals.arrived(std::nullopt);
        EXPECT_FALSE(arrivals.measuringBrightness()) << "a picture that cannot be measured settles at once";
        EXPECT_EQ(failureOf([&] { arrivals.awaitSaveable(1, now, 1h); }), "");
        // With zero staleness even the picture that just arrived counts as old.
        EXPECT_EQ(failureOf([&] { arrivals.awaitSaveable(1, now, Clock::duration::zero()); }),
                  "No new picture from Camera for 0 s")
            << "a picture older than the staleness is not saved again";
        arrivals.recordFailure("The camera Camera was disconnected");
        // Only the first failure is kept and told; the second is dropped.
        arrivals.recordFailure("a later failure is not the one told");
        EXPECT_EQ(failureOf([&] { arrivals.awaitSaveable(1, now, 1h); }),
                  "The camera Camera was disconnected");
        EXPECT_EQ(failureOf([&] { arrivals.awaitFirstPicture(1h); }), "The camera Camera was disconnected");
    }
}

TEST(PictureArrivals, AFailureWakesAWaitingSave)
{
    PictureArrivals arrivals("Camera");
    // The failure is recorded on another thread while this one waits with a 30 s deadline, so the
    // save must return with that failure instead of running to the deadline.
    std::thread streaming([&] { arrivals.recordFailure("The camera Camera stopped"); });
    EXPECT_EQ(failureOf([&] { arrivals.awaitSaveable(1, Clock::now() + 30s, 1h); }),
              "The camera Camera stopped");
    streaming.join();
}

}  // namespace
}  // namespace quintarn

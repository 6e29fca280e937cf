#include "RecordingEncodingObserver.h"
#include "TestBitmap.h"
#include "VideoProbe.h"
#include "reelkiln/EncodingJob.h"
#include "reelkiln/FlickerSmoother.h"
#include "reelkiln/FrameSelector.h"
#include "reelkiln/ReelkilnError.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace quintarn::reelkiln {
namespace {

using namespace std::chrono_literals;

constexpr int frameCount = 40;
constexpr int window = 5;

// Videos of grey frames whose levels a test chooses, made plain and with flicker smoothing.
class FlickerSmoothingTest : public ::testing::Test {
protected:
    void writeFrames(const std::function<std::uint8_t(int number)>& level)
    {
        std::filesystem::create_directory(folder.path() / "Images");
        const auto start = std::chrono::system_clock::now() - 1h;
        for (int number = 1; number <= frameCount; ++number) {
            const auto path = folder.path() / "Images" / FrameSelector::frameFileName(number);
            testing::TestBitmap::grey(32, 32, level(number)).write(path);
            testing::setModificationTime(path, start + number * 5s);
        }
    }

    // The mean luma of each frame of the video made with `deflickerFrames` (0: plain).
    std::vector<double> lumaOfVideo(int deflickerFrames)
    {
        EncodingSettings settings;
        settings.inputFolder = folder.path() / "Images";
        settings.outputFile = folder.path() / ("video_" + std::to_string(deflickerFrames) + ".mp4");
        settings.preset = "ultrafast";
        settings.constantRateFactor = 10;  // near enough to the frames that brightness is what changes
        settings.deflickerFrames = deflickerFrames;
        testing::RecordingEncodingObserver observer;
        const EncodingOutcome outcome = EncodingJob(settings, observer).run(std::stop_token());
        EXPECT_EQ(outcome.status, EncodingStatus::Finished) << outcome.message;
        if (deflickerFrames > 0) {
            EXPECT_TRUE(
                observer.hasNoticeWith({"Smoothing flicker", std::to_string(deflickerFrames) + " frames"}));
        }
        const testing::VideoFacts facts = testing::probeVideo(outcome.video);
        EXPECT_EQ(facts.packetCount, frameCount);  // the filter keeps every frame
        return facts.meanLumaOfFrames;
    }

    // The mean change of brightness from frame to frame. The filter looks ahead a window of
    // frames, which the last frames do not have, so they are not counted.
    static double meanSwing(const std::vector<double>& luma)
    {
        double sum = 0;
        const std::size_t counted = luma.size() - window;
        for (std::size_t i = 1; i <= counted; ++i) {
            sum += std::abs(luma[i] - luma[i - 1]);
        }
        return sum / static_cast<double>(counted);
    }

    quintarn::testing::TemporaryFolder folder;
};

TEST_F(FlickerSmoothingTest, EvensOutBrightnessThatAlternatesByAFifth)
{
    writeFrames([](int number) -> std::uint8_t { return number % 2 == 0 ? 120 : 100; });

    const std::vector<double> plain = lumaOfVideo(0);
    const std::vector<double> smooth = lumaOfVideo(window);

    ASSERT_EQ(plain.size(), static_cast<std::size_t>(frameCount));
    ASSERT_EQ(smooth.size(), static_cast<std::size_t>(frameCount));
    EXPECT_GT(meanSwing(plain), 15.0) << "the plain video shows the frames as taken";
    EXPECT_LT(meanSwing(smooth), 0.3 * meanSwing(plain));
}

TEST_F(FlickerSmoothingTest, KeepsASteadyRamp)
{
    // A sunset backwards: 3 levels brighter each frame, 63 to 180.
    writeFrames([](int number) { return static_cast<std::uint8_t>(60 + 3 * number); });

    const std::vector<double> plain = lumaOfVideo(0);
    const std::vector<double> smooth = lumaOfVideo(window);

    ASSERT_EQ(smooth.size(), plain.size());
    for (std::size_t i = 1; i < smooth.size(); ++i) {
        EXPECT_GE(smooth[i], smooth[i - 1] - 0.5)
            << "frame " << i + 1 << " should not be darker than the one before";
    }
    for (std::size_t i = 0; i < smooth.size(); ++i) {
        // The window's mean lies a little ahead on the ramp: about two frames, 5 luma levels.
        EXPECT_NEAR(smooth[i], plain[i], 8.0) << "frame " << i + 1;
    }
    const std::size_t last = smooth.size() - 1;
    EXPECT_GT(smooth[last] - smooth[0], 0.9 * (plain[last] - plain[0]));
}

TEST(FlickerSmootherTest, RefusesAWindowOutsideTheFiltersRange)
{
    for (const int frames : {FlickerSmoother::smallestWindow - 1, FlickerSmoother::largestWindow + 1}) {
        EXPECT_THROW(FlickerSmoother(32, 32, frames), ReelkilnError) << frames;
    }
    EXPECT_NO_THROW(FlickerSmoother(32, 32, FlickerSmoother::largestWindow));
}

}  // namespace
}  // namespace quintarn::reelkiln

// The capture control while live: preview pictures, frame events, a device that is lost or stalls.

#include "CaptureControlFixture.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/gst/TestPatternControls.h"
#include "capture/gst/TestToneDevice.h"
#include "support/TemporaryFolder.h"

#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <mutex>
#include <set>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace quintarn {
namespace {

TEST_F(CaptureControlTest, PreviewStopsWhenDisabledWhileFramesStillSave)
{
    auto control = makeTestPatternControl();
    ASSERT_TRUE(preview.waitForPictures(3, 5s));
    const auto image = preview.last();
    EXPECT_EQ(image->width, kPatternWidth);
    EXPECT_EQ(image->height, kPatternHeight);
    EXPECT_EQ(image->strideBytes, kPatternWidth * 4);
    EXPECT_GE(image->bytes().size(), std::size_t{kPatternWidth} * 4 * kPatternHeight);

    control->setPreviewEnabled(false);
    EXPECT_FALSE(control->PreviewEnabled());
    // Measured in frames that the pipeline goes on delivering (as frame events), not in time: a
    // picture already in the preview branch may still arrive; none after that.
    control->setFrameEventsEnabled(true);
    const int disabledAt = preview.pictures();
    ASSERT_TRUE(testing::pumpMainContextUntil([&] { return events.frames >= 5; }, 20s));
    const int stopped = preview.pictures();
    EXPECT_LE(stopped - disabledAt, 2) << "pictures kept coming after the preview was switched off";
    ASSERT_TRUE(testing::pumpMainContextUntil([&] { return events.frames >= 15; }, 20s));
    EXPECT_EQ(preview.pictures(), stopped) << "a picture came ten frames after the preview was switched off";
    control->setFrameEventsEnabled(false);
    control->SaveFrameDIB(framePath(1));
    EXPECT_EQ(testing::summarizeBmp(framePath(1)).width, kPatternWidth);

    control->setPreviewEnabled(true);
    EXPECT_TRUE(preview.waitForPictures(stopped + 1, 5s));
}

TEST_F(CaptureControlTest, PreviewPicturesShowThePatternAndOutliveTheControl)
{
    std::shared_ptr<const PreviewImage> image;
    {
        auto control = makeTestPatternControl();
        ASSERT_TRUE(preview.waitForPictures(2, 5s));
        image = preview.last();
    }
    // The pipeline and its buffers are gone; a picture lent to the window is still whole (the
    // sanitizer build reports any read of freed memory here).
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, kPatternWidth);
    ASSERT_EQ(image->height, kPatternHeight);
    ASSERT_GE(image->bytes().size(),
              static_cast<std::size_t>(image->strideBytes) * (kPatternHeight - 1) + kPatternWidth * 4);
    std::set<std::uint32_t> coloursOfTopRow;
    std::set<std::uint32_t> coloursOfBottomRow;
    for (int x = 0; x < kPatternWidth; ++x) {
        const auto colourAt = [&](int y) {
            const std::uint8_t* pixel =
                image->bytes().data() + static_cast<std::size_t>(y) * image->strideBytes + x * 4;
            return static_cast<std::uint32_t>(pixel[0] | pixel[1] << 8 | pixel[2] << 16);
        };
        coloursOfTopRow.insert(colourAt(0));
        coloursOfBottomRow.insert(colourAt(kPatternHeight - 1));
    }
    EXPECT_GE(coloursOfTopRow.size(), 7u) << "the seven colour bars";
    EXPECT_GE(coloursOfBottomRow.size(), 4u);
}

TEST_F(CaptureControlTest, FrameEventsArriveOnTheWindowThreadOnlyWhenEnabled)
{
    auto control = makeTestPatternControl();
    // Measured in preview pictures that the pipeline goes on delivering, not in time.
    const auto pumpUntilPictures = [&](int count) {
        return testing::pumpMainContextUntil([&] { return preview.pictures() >= count; }, 20s);
    };
    ASSERT_TRUE(pumpUntilPictures(preview.pictures() + 5));
    EXPECT_EQ(events.frames, 0);
    control->setFrameEventsEnabled(true);
    EXPECT_TRUE(testing::pumpMainContextUntil([&] { return events.frames >= 3; }, 20s));
    EXPECT_EQ(events.lastFrameBytes, std::size_t{kPatternWidth} * kPatternHeight * 2) << "a YUY2 picture";
    control->setFrameEventsEnabled(false);
    // Events already queued for the window thread may still arrive; none after that.
    ASSERT_TRUE(pumpUntilPictures(preview.pictures() + 3));
    const int stopped = events.frames;
    ASSERT_TRUE(pumpUntilPictures(preview.pictures() + 10));
    EXPECT_EQ(events.frames, stopped);
}

TEST_F(CaptureControlTest, DeviceLostReportsEveryFailedSaveAndNeverHangs)
{
    auto camera = std::make_shared<ScriptedDevice>("USB Camera");
    auto control = makeControl({camera});
    control->SaveFrameDIB(framePath(1));
    camera->postReadError();

    for (int number = 2; number <= 4; ++number) {
        try {
            control->SaveFrameDIB(framePath(number));
            ADD_FAILURE() << "a save after the device is lost must fail";
        } catch (const CaptureError& error) {
            EXPECT_EQ(error.description(),
                      "Cannot save a frame to " + framePath(number) +
                          ": The camera USB Camera was disconnected (Could not read from resource.)");
        }
        EXPECT_FALSE(std::filesystem::exists(framePath(number)));
    }
    EXPECT_TRUE(testing::pumpMainContextUntil([&] { return !events.errors.empty(); }, 5s));
    testing::pumpMainContextUntil([] { return false; }, 100ms);
    ASSERT_EQ(events.errors.size(), 1u) << "the bus error is reported once";
    EXPECT_EQ(events.errors[0].text,
              "The camera USB Camera was disconnected (Could not read from resource.)");
    EXPECT_EQ(events.errors[0].code,
              CaptureStatusCode::kConnected == 1 ? CaptureErrorCode::kDeviceFailed : 0);
    EXPECT_NE(control->InfoText().find("Could not read from resource."), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(framePath(1))) << "a frame saved before stays";
    EXPECT_THROW(control->SaveFrameDIB(framePath(5)), CaptureError);

    // Choosing the device again reconnects it.
    control->setDriverIndex(0);
    control->SaveFrameDIB(framePath(6));
    EXPECT_TRUE(testing::summarizeBmp(framePath(6)).valid);
}

TEST_F(CaptureControlTest, StalledDeviceFailsASaveAtOnceWithoutHoldingUpTheWindow)
{
    // Ten pictures, then nothing, with no error: a camera that keeps its node but stops delivering.
    auto camera =
        std::make_shared<ScriptedDevice>("Stalling Camera", "videotestsrc is-live=true num-buffers=10");
    auto control = makeControl({camera});
    control->SaveFrameDIB(framePath(1));
    EXPECT_TRUE(testing::summarizeBmp(framePath(1)).valid);

    // Once its newest picture is over 2 s old, a save fails at once rather than waiting again.
    std::this_thread::sleep_for(2500ms);
    const auto before = std::chrono::steady_clock::now();
    try {
        control->SaveFrameDIB(framePath(2));
        ADD_FAILURE() << "a save from a stalled device must fail";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description().rfind("Cannot save a frame to " + framePath(2) +
                                                ": No new picture from Stalling Camera for ",
                                            0),
                  0u)
            << error.description();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s) << "the window was held up by the save";
    EXPECT_FALSE(std::filesystem::exists(framePath(2)));
}

}  // namespace
}  // namespace quintarn

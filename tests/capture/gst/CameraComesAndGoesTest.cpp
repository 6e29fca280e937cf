// Cameras that are unplugged, come back, stall or are plugged in later, through the real device
// monitor, identity matching and pipeline: the fake USB cameras of the quintarnfakecam plugin.

#include "CaptureTestSupport.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/gst/GstCaptureControl.h"
#include "support/FakeCameraControl.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quintarn {
namespace {

using namespace std::chrono_literals;
using testing::FakeCameraControl;
using testing::RecordingEvents;

// Each test gets its own temporary folder, recordings and camera handle, while the control file
// that names the fake cameras is shared by the whole suite.
class CameraComesAndGoes : public ::testing::Test {
protected:
    // Runs once, before any fixture of the suite is constructed, so `controlFile_` is set by the
    // time the `cameras` member reads it.
    static void SetUpTestSuite()
    {
        // One control file for the process: the plugin reads its name once, before gst_init.
        static testing::TemporaryFolder folder;
        // Kept on the heap for the rest of the process, and the folder is static, so the path
        // outlives every test that writes cameras into it.
        controlFile_ = new std::filesystem::path(folder.path() / "cameras");
        FakeCameraControl::useInThisProcess(*controlFile_, QUINTARN_FAKECAM_PLUGIN_DIR);
        gst_init(nullptr, nullptr);
        // A missing plugin stops the suite here rather than showing up later as a list with no
        // cameras.
        ASSERT_NE(gst_registry_find_plugin(gst_registry_get(), "quintarnfakecam"), nullptr);
    }

    // The control over the machine's devices (the fake cameras), as the program makes it.
    std::unique_ptr<GstCaptureControl> makeControl()
    {
        // Only the capture file is set; every other option keeps its default, including how
        // devices are found.
        GstCaptureControlOptions options;
        options.captureFilePath = (temp.path() / "Capture.avi").string();
        auto control = std::make_unique<GstCaptureControl>(options);
        control->setEventSink(&events);
        control->setPreviewSink(&preview);
        return control;
    }

    std::string framePath(int number) const
    {
        // The number is not padded: 3 gives "TimeLapse_3.BMP" in the test's folder.
        return (temp.path() / ("TimeLapse_" + std::to_string(number) + ".BMP")).string();
    }

    // Tries a save now and then, running the control's events in between, until one succeeds.
    bool saveSucceedsWithin(GstCaptureControl& control, int number, std::chrono::milliseconds timeout)
    {
        // Returns true at the first save that does not throw, and false if none succeeds before
        // `timeout`; every attempt writes the same path.
        return testing::pumpMainContextUntil(
            [&] {
                try {
                    control.SaveFrameDIB(framePath(number));
                    return true;
                } catch (const CaptureError&) {
                    // A predicate that is never true makes this a 200 ms pause that still runs
                    // queued events, so a reconnect can progress between attempts.
                    testing::pumpMainContextUntil([] { return false; }, 200ms);
                    return false;
                }
            },
            timeout);
    }

    // Matches the code exactly and the text as a substring, over every status recorded so far in
    // any order.
    bool hasStatusContaining(std::int32_t code, const std::string& text) const
    {
        return std::any_of(events.statuses.begin(), events.statuses.end(),
                           [&](const RecordingEvents::Report& r) {
                               return r.code == code && r.text.find(text) != std::string::npos;
                           });
    }

    // Static because the member initializer of `cameras` needs the path before any fixture exists.
    static std::filesystem::path* controlFile_;
    testing::TemporaryFolder temp;
    FakeCameraControl cameras{*controlFile_};
    RecordingEvents events;
    testing::CountingPreviewSink preview;
};

// Null until SetUpTestSuite sets it.
std::filesystem::path* CameraComesAndGoes::controlFile_ = nullptr;

// The format chosen here, YUY2 320 x 240 at 30/1, must come back unchanged after the camera is
// unplugged and plugged in again.
TEST_F(CameraComesAndGoes, AnUnpluggedCameraIsTakenBackInItsFormatWhenItReturns)
{
    cameras.plug("cam1");
    auto control = makeControl();
    ASSERT_EQ(control->DriverCount(), 1);
    ASSERT_EQ(control->DriverIndex(), 0);
    const VideoFormat chosen{"YUY2", 320, 240, 30, 1};
    control->applyFormat(chosen);
    control->SaveFrameDIB(framePath(1));
    ASSERT_EQ(testing::summarizeBmp(framePath(1)).width, 320);

    cameras.unplug("cam1");
    // The loss is seen both as an error event and as the list entry being renamed with "(gone)";
    // the test waits for each.
    ASSERT_TRUE(testing::pumpMainContextUntil([&] { return !events.errors.empty(); }, 5s));
    ASSERT_TRUE(testing::pumpMainContextUntil(
        [&] { return control->DriverName(0) == "Fake Camera cam1 (gone)"; }, 5s));
    try {
        control->SaveFrameDIB(framePath(2));
        ADD_FAILURE() << "a save while the camera is gone must fail";
    } catch (const CaptureError& error) {
        // The failure must name the file it could not write.
        EXPECT_NE(error.description().find(framePath(2)), std::string::npos) << error.description();
    }
    EXPECT_FALSE(std::filesystem::exists(framePath(2)));

    cameras.plug("cam1");
    ASSERT_TRUE(testing::pumpMainContextUntil(
        [&] {
            // Only a restart status naming the camera shows that it was matched to its old entry.
            return hasStatusContaining(CaptureStatusCode::kRestarting, "Reconnecting to Fake Camera cam1");
        },
        5s))
        << "the camera was not taken back";
    // Saves can still fail while the pipeline starts again, so several are tried over 10 s.
    ASSERT_TRUE(saveSucceedsWithin(*control, 3, 10s));
    EXPECT_EQ(testing::summarizeBmp(framePath(3)).width, 320) << "the format chosen before stays";
    EXPECT_EQ(control->currentFormat(), chosen);
    EXPECT_EQ(control->DriverIndex(), 0);
    EXPECT_EQ(control->DriverCount(), 1) << "the camera took its old place in the list";
    EXPECT_EQ(control->DriverName(0), "Fake Camera cam1");
    // Exactly one error covers the unplug and the whole return.
    EXPECT_EQ(events.errors.size(), 1u) << "the loss is reported once";
}

TEST_F(CameraComesAndGoes, TheUnpluggedCamerasLastPictureLeavesThePreviewUntilItReturns)
{
    cameras.plug("cam1");
    auto control = makeControl();
    ASSERT_EQ(control->DriverIndex(), 0);
    ASSERT_TRUE(preview.waitForPictures(1, 5s));
    ASSERT_TRUE(preview.showsPicture());

    cameras.unplug("cam1");
    ASSERT_TRUE(testing::pumpMainContextUntil(
        [&] { return control->DriverName(0) == "Fake Camera cam1 (gone)"; }, 5s));
    // Once the camera is listed as gone, the preview must drop its last picture.
    EXPECT_FALSE(preview.showsPicture()) << "the preview still shows the camera that went away";

    // Counted after the loss, so only pictures from the returned camera can raise it.
    const int picturesWhileAway = preview.pictures();
    cameras.plug("cam1");
    ASSERT_TRUE(testing::pumpMainContextUntil([&] { return preview.pictures() > picturesWhileAway; }, 10s))
        << "no picture in the preview after the camera came back";
    EXPECT_TRUE(preview.showsPicture());
}

// A camera that drops off the bus is seen twice: its pipeline's read error first, then the device
// monitor's removal of the same camera. The user hears of the loss once.
TEST_F(CameraComesAndGoes, AReadErrorAndThenTheRemovalOfTheSameCameraAreOneLoss)
{
    cameras.plug("cam1");
    auto control = makeControl();
    control->SaveFrameDIB(framePath(1));

    // The read error alone must not mark the camera as gone.
    cameras.fail("cam1");
    ASSERT_TRUE(testing::pumpMainContextUntil([&] { return !events.errors.empty(); }, 5s))
        << "the read error was not reported";
    EXPECT_EQ(events.errors.front().code, CaptureErrorCode::kDeviceFailed);
    ASSERT_EQ(control->DriverName(0), "Fake Camera cam1") << "still listed after the read error alone";

    cameras.unplug("cam1");
    ASSERT_TRUE(testing::pumpMainContextUntil(
        [&] { return control->DriverName(0) == "Fake Camera cam1 (gone)"; }, 5s));
    // The later removal of the same camera adds no second error.
    EXPECT_EQ(events.errors.size(), 1u) << "the removal reported the loss the read error had reported";

    cameras.plug("cam1");
    ASSERT_TRUE(saveSucceedsWithin(*control, 2, 10s)) << "the camera was not taken back";
    EXPECT_EQ(events.errors.size(), 1u);
}

TEST_F(CameraComesAndGoes, AnotherCameraIsAddedAtTheEndAndNeverTakenInPlaceOfTheLostOne)
{
    cameras.plug("cam1");
    auto control = makeControl();
    control->SaveFrameDIB(framePath(1));
    cameras.unplug("cam1");
    ASSERT_TRUE(testing::pumpMainContextUntil(
        [&] { return control->DriverName(0) == "Fake Camera cam1 (gone)"; }, 5s));

    cameras.plug("cam2");
    ASSERT_TRUE(testing::pumpMainContextUntil([&] { return control->DriverCount() == 2; }, 5s));
    EXPECT_EQ(control->DriverName(1), "Fake Camera cam2");
    EXPECT_TRUE(
        hasStatusContaining(CaptureStatusCode::kDeviceListChanged, "Fake Camera cam2 was plugged in"));
    // The selection stays on the gone camera, so a save fails even though cam2 is present.
    EXPECT_EQ(control->DriverIndex(), 0) << "the program never switches devices by itself";
    EXPECT_THROW(control->SaveFrameDIB(framePath(2)), CaptureError);

    cameras.plug("cam1");
    ASSERT_TRUE(saveSucceedsWithin(*control, 3, 10s));
    EXPECT_EQ(control->DriverCount(), 2);
    EXPECT_EQ(control->DriverName(0), "Fake Camera cam1");
    EXPECT_EQ(control->DriverIndex(), 0);

    // The user may still choose the new camera.
    control->setDriverIndex(1);
    control->SaveFrameDIB(framePath(4));
    EXPECT_TRUE(testing::summarizeBmp(framePath(4)).valid);
}

TEST_F(CameraComesAndGoes, AStalledCameraIsStartedAgain)
{
    cameras.plug("cam1");
    auto control = makeControl();
    control->SaveFrameDIB(framePath(1));

    cameras.stall("cam1");
    ASSERT_TRUE(testing::pumpMainContextUntil(
        [&] {
            // The first of five restart attempts is reported as a status within 15 s of the stall.
            return hasStatusContaining(CaptureStatusCode::kRestarting, "starting it again (attempt 1 of 5)");
        },
        15s))
        << "no restart after the camera stopped delivering";
    EXPECT_THROW(control->SaveFrameDIB(framePath(2)), CaptureError);

    cameras.resume("cam1");
    ASSERT_TRUE(saveSucceedsWithin(*control, 3, 15s)) << "pictures did not come back after a restart";
    EXPECT_TRUE(testing::summarizeBmp(framePath(3)).valid);
    // The stall and its restart leave the error list empty.
    EXPECT_TRUE(events.errors.empty()) << "a stall raises no error, only the restart's status";
}

}  // namespace
}  // namespace quintarn

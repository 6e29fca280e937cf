// Switching the Media Foundation control's format and device, with roll-back, and Camera Settings
// kept across a reconnection.
#include "MfControlFixture.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "support/FailureOf.h"

namespace quintarn {
namespace {

const VideoFormat kStart{"YUY2", 320, 240, 30, 1};
const VideoFormat kSmaller{"BGRx", 160, 120, 15, 1};
const VideoFormat kRefused{"NV12", 640, 480, 30, 1};

std::shared_ptr<MfSyntheticDevice> refusingDevice(const std::string& name, std::vector<VideoFormat> refused)
{
    return std::make_shared<MfSyntheticDevice>(
        name, std::make_shared<testing::RefusingBars>(std::move(refused)), kStart);
}

using testing::failureOf;

// A source that cannot start fails its Start call. Windows' source reader reports that with the
// next read; Wine's says nothing, so there the first-picture timeout finds it: kept short here.
constexpr int kRefusalFoundWithinMs = 2000;

TEST_F(MfControlTest, AFormatSwitchTakesEffectAndOneTheDeviceRefusesRollsBack)
{
    connectTimeoutMs = kRefusalFoundWithinMs;
    auto control = makeControl({refusingDevice("Picky Camera", {kRefused})});
    ASSERT_EQ(control->currentFormat(), kStart);

    dialogs.formatAnswer = kSmaller;
    control->ShowFormatDialog();
    EXPECT_EQ(control->currentFormat(), kSmaller);
    ASSERT_FALSE(events.statuses.empty());
    EXPECT_EQ(events.statuses.back().code, CaptureStatusCode::kFormatChanged);
    EXPECT_EQ(events.statuses.back().text, "Video format of Picky Camera: BGRx 160 x 120, 15 fps");
    EXPECT_EQ(control->Width(), 160) << "the preview area follows the video";
    EXPECT_EQ(preview.areaChanges, 2) << "once for the first device, once for the switch";
    control->SaveFrameDIB(framePath(1));
    EXPECT_EQ(testing::summarizeBmp(framePath(1)).width, 160);

    // Offered, but the device cannot start in it: the old format runs again.
    dialogs.formatAnswer = kRefused;
    const std::string failure = failureOf([&] { control->ShowFormatDialog(); });
    EXPECT_EQ(failure.rfind("Cannot switch Picky Camera to NV12 640 x 480, 30 fps: ", 0), 0u) << failure;
    ASSERT_FALSE(events.errors.empty());
    EXPECT_EQ(events.errors.back().code, CaptureErrorCode::kFormatRefused);
    EXPECT_EQ(control->currentFormat(), kSmaller);
    EXPECT_EQ(control->InfoText(), "Picky Camera (built-in): BGRx 160 x 120, 15 fps");
    control->SaveFrameDIB(framePath(2));
    EXPECT_EQ(testing::summarizeBmp(framePath(2)).width, 160) << "the old format delivers again";

    // Not offered at all: refused before the device is touched.
    const std::size_t statusesBefore = events.statuses.size();
    EXPECT_EQ(failureOf([&] {
                  control->applyFormat({"MJPG", 4000, 3000, 30, 1});
              }),
              "Picky Camera does not offer MJPG 4000 x 3000, 30 fps");
    EXPECT_EQ(events.errors.back().code, CaptureErrorCode::kFormatRefused);
    EXPECT_EQ(events.statuses.size(), statusesBefore);

    // Choosing the running format again changes nothing.
    dialogs.formatAnswer = kSmaller;
    control->ShowFormatDialog();
    EXPECT_EQ(events.statuses.size(), statusesBefore);
}

TEST_F(MfControlTest, ADeviceThatCannotStartLeavesTheConnectedOneRunning)
{
    connectTimeoutMs = kRefusalFoundWithinMs;
    auto control =
        makeControl({testing::stillBarsDevice("Good Camera", kStart), refusingDevice("Broken Camera", {}),
                     testing::stillBarsDevice("Second Camera", kSmaller)});
    ASSERT_EQ(control->DriverIndex(), 0);

    const std::string failure = failureOf([&] { control->setDriverIndex(1); });
    EXPECT_EQ(failure.rfind("Could not connect to Broken Camera: ", 0), 0u) << failure;
    EXPECT_EQ(control->DriverIndex(), 0);
    EXPECT_EQ(events.errors.back().code, CaptureErrorCode::kConnectFailed);
    control->SaveFrameDIB(framePath(1));
    EXPECT_EQ(testing::summarizeBmp(framePath(1)).width, 320) << "the first camera delivers again";

    control->setDriverIndex(2);
    EXPECT_EQ(control->DriverIndex(), 2);
    EXPECT_EQ(events.statuses.back().code, CaptureStatusCode::kConnected);
    EXPECT_EQ(events.statuses.back().text, "Connected to Second Camera: BGRx 160 x 120, 15 fps");

    // Back to the first camera in the format it had.
    control->applyFormat({"BGRx", 640, 480, 30, 1});
    control->setDriverIndex(0);
    EXPECT_EQ(control->currentFormat(), kStart);
    control->setDriverIndex(2);
    EXPECT_EQ(control->currentFormat(), (VideoFormat{"BGRx", 640, 480, 30, 1}))
        << "each device keeps its format";

    EXPECT_EQ(failureOf([&] { control->setDriverIndex(3); }), "There is no video capture device number 3");
}

TEST_F(MfControlTest, CameraSettingsChangeTheCameraAndComeBackWithIt)
{
    auto camera = std::make_shared<testing::CameraWithControls>("HD Webcam");
    auto control = makeControl({camera, testing::stillBarsDevice("Other Camera", kStart)});
    ASSERT_TRUE(control->HasSourceDialog());
    constexpr std::uint32_t kBrightness = 0x1000 + 2 * VideoProcAmp_Brightness;
    constexpr std::uint32_t kZoom = 0x2000 + 2 * CameraControl_Zoom;
    dialogs.onSourceDialog = [&](DeviceControlSet& controls) {
        controls.setValue(kBrightness, 90);
        controls.setValue(kZoom, 300);
    };
    control->ShowSourceDialog();
    EXPECT_EQ(dialogs.sourceDialogs, std::vector<std::string>{"HD Webcam"});
    EXPECT_EQ(camera->videoProcAmp->properties[VideoProcAmp_Brightness].value, 90);
    EXPECT_EQ(camera->cameraControl->properties[CameraControl_Zoom].value, 300);

    // Connected again, the camera starts from its defaults and gets the user's values back.
    control->setDriverIndex(1);
    EXPECT_FALSE(control->HasSourceDialog());
    control->setDriverIndex(0);
    EXPECT_EQ(camera->videoProcAmp->properties[VideoProcAmp_Brightness].value, 90);
    EXPECT_EQ(camera->cameraControl->properties[CameraControl_Zoom].value, 300);
}

}  // namespace
}  // namespace quintarn

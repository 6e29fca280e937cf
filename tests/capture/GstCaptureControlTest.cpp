#include "capture/GstCaptureControl.h"

#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CaptureTestSupport.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/TestToneDevice.h"
#include "support/TemporaryFolder.h"

namespace quintarn {
namespace {

using namespace std::chrono_literals;
using testing::CountingPreviewSink;
using testing::ListCatalog;
using testing::RecordingEvents;
using testing::ScriptedDevice;
using testing::ScriptedDialogs;

class CaptureControlTest : public ::testing::Test {
protected:
    void SetUp() override { gst_init(nullptr, nullptr); }

    // A control over `devices`, wired to the recording sinks, connected to the first device.
    std::unique_ptr<GstCaptureControl> makeControl(std::vector<std::shared_ptr<CaptureDevice>> devices,
                                                   std::vector<std::shared_ptr<AudioDevice>> audio = {})
    {
        catalog = std::make_shared<ListCatalog>();
        catalog->video = std::move(devices);
        catalog->audio = std::move(audio);
        GstCaptureControlOptions options;
        options.catalog = catalog;
        options.captureFilePath = (temp.path() / "capture" / "Capture.avi").string();
        auto control = std::make_unique<GstCaptureControl>(options);
        control->setEventSink(&events);
        control->setPreviewSink(&preview);
        control->setDialogPort(&dialogs);
        return control;
    }

    std::unique_ptr<GstCaptureControl> makeTestPatternControl()
    {
        return makeControl({std::make_shared<TestPatternDevice>()});
    }

    std::string framePath(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "TimeLapse_%03d.BMP", number);
        return (temp.path() / name).string();
    }

    testing::TemporaryFolder temp;
    std::shared_ptr<ListCatalog> catalog;
    RecordingEvents events;
    CountingPreviewSink preview;
    ScriptedDialogs dialogs;
};

TEST_F(CaptureControlTest, SavedTestPatternFramesOpenInOtherProgramsAndMove)
{
    auto control = makeTestPatternControl();
    ASSERT_EQ(control->DriverIndex(), 0);
    control->SaveFrameDIB(framePath(1));
    // One frame interval later the ball has moved on.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::vector<std::uint8_t> first = testing::readBytes(framePath(1));
    std::vector<std::uint8_t> second;
    do {
        control->SaveFrameDIB(framePath(2));
        second = testing::readBytes(framePath(2));
    } while (second == first && std::chrono::steady_clock::now() < deadline);

    EXPECT_NE(first, second) << "two frames of the moving pattern differ";
    for (int number : {1, 2}) {
        const auto identify = testing::runProgram({"identify", "-format", "%w %h %m", framePath(number)});
        ASSERT_TRUE(identify.has_value()) << "ImageMagick cannot read " << framePath(number);
        EXPECT_EQ(*identify, "640 480 BMP3");  // BMP3: the 40-byte info header
        const auto probe = testing::runProgram({"ffprobe", "-v", "error", "-show_entries", "stream=width,height,pix_fmt",
                                                "-of", "csv=p=0", framePath(number)});
        ASSERT_TRUE(probe.has_value());
        EXPECT_EQ(*probe, "640,480,bgr24\n");
    }
    EXPECT_TRUE(testing::hiddenFilesIn(temp.path()).empty());
}

}  // namespace
}  // namespace quintarn

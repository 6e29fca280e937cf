// The capture control: switching devices and formats with roll-back, the preview size, the dialogs.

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
#include <ostream>
#include <set>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace quintarn {
namespace {

// Devices whose element fails: V4L2 nodes that cannot be opened or are no camera, and a device
// that starts but never delivers a picture.
struct FailingDeviceCase {
    // Names the case both in test listings through PrintTo and in the instantiation's suffix.
    const char* name;
    // Handed to ScriptedDevice as its second argument, the element description the broken device
    // runs.
    const char* launch;
    // Searched for as a substring in both the thrown description and the reported error text.
    const char* expectedMessage;
    // Long enough for the working cameras to connect on a loaded machine under the sanitizers.
    int connectTimeoutMs;
};

// The case's name: without it the listing, and so the name CTest gives the case, shows the
// parameter's bytes, pointers that differ from build to build.
void PrintTo(const FailingDeviceCase& c, std::ostream* out)
{
    *out << c.name;
}

// Combines the fixture with one failing-device case for each instance.
class DriverFallBack : public CaptureControlTest, public ::testing::WithParamInterface<FailingDeviceCase> {};

TEST_P(DriverFallBack, FailedSwitchKeepsThePreviousDeviceWorking)
{
    const FailingDeviceCase c = GetParam();
    // Must be set before makeControl, which copies it into the options; set afterwards it would
    // not reach the control.
    connectTimeoutMs = c.connectTimeoutMs;
    auto working = std::make_shared<ScriptedDevice>("Working Camera");
    auto failing = std::make_shared<ScriptedDevice>("Broken Camera", c.launch);
    auto other = std::make_shared<ScriptedDevice>("Other Camera");
    auto control = makeControl({working, failing, other});
    ASSERT_EQ(control->DriverIndex(), 0);

    try {
        control->setDriverIndex(1);
        ADD_FAILURE() << "connecting to the broken device must fail";
    } catch (const CaptureError& error) {
        // The description starts with the device's name and continues with the element's own
        // cause.
        EXPECT_NE(error.description().find("Could not connect to Broken Camera: "), std::string::npos)
            << error.description();
        EXPECT_NE(error.description().find(c.expectedMessage), std::string::npos) << error.description();
    }
    // The failed attempt is reported exactly once, and with a non-zero code.
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_NE(events.errors[0].text.find(c.expectedMessage), std::string::npos) << events.errors[0].text;
    EXPECT_NE(events.errors[0].code, 0);
    EXPECT_EQ(control->DriverIndex(), 0);
    // The working camera is still connected in its default format, 640 x 480 YUY2 at 30 fps.
    EXPECT_EQ(control->InfoText(), "Working Camera (scripted): YUY2 640 x 480, 30 fps");
    control->SaveFrameDIB(framePath(1));
    EXPECT_EQ(testing::summarizeBmp(framePath(1)).width, kPatternWidth);

    // Skipping the broken device shows that the control can still switch after a failed attempt.
    control->setDriverIndex(2);
    EXPECT_EQ(control->DriverIndex(), 2);
    EXPECT_TRUE(events.hasStatus(CaptureStatusCode::kConnected));
    control->SaveFrameDIB(framePath(2));
    EXPECT_TRUE(testing::summarizeBmp(framePath(2)).valid);
    // No late report from the failed attempt arrives afterwards.
    testing::pumpMainContextUntil([] { return false; }, 100ms);
    EXPECT_EQ(events.errors.size(), 1u);
}

// In NoPicture the valve drops every buffer, so the source runs but no picture arrives; its 3000
// ms timeout matches "within 3 s" in the expected text.
INSTANTIATE_TEST_SUITE_P(
    Table, DriverFallBack,
    ::testing::Values(FailingDeviceCase{"MissingNode", "v4l2src device=/dev/quintarn-missing-camera",
                                        "/dev/quintarn-missing-camera", 8000},
                      FailingDeviceCase{"NotACamera", "v4l2src device=/dev/null",
                                        "Error getting capabilities for device '/dev/null'", 8000},
                      FailingDeviceCase{"NoPicture", "videotestsrc is-live=true ! valve drop=true",
                                        "No picture from Broken Camera within 3 s", 3000}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Choosing the current index again adds no status; index 5, with one device, throws and leaves the
// index at 0.
TEST_F(CaptureControlTest, ChoosingTheConnectedDriverAgainChangesNothing)
{
    auto control = makeTestPatternControl();
    const auto statusesBefore = events.statuses.size();
    control->setDriverIndex(0);
    EXPECT_EQ(control->DriverIndex(), 0);
    EXPECT_EQ(events.statuses.size(), statusesBefore);
    EXPECT_THROW(control->setDriverIndex(5), CaptureError);
    EXPECT_EQ(control->DriverIndex(), 0);
}

// Each pixel format the device can deliver ends as a 24-bit BMP of the chosen size.
struct FormatCase {
    const char* pixelFormat;
    int width;
    int height;
};

// "YUY2 320x240": without it CTest names the case by the parameter's bytes, a pointer among them.
void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.pixelFormat << ' ' << c.width << 'x' << c.height;
}

class FormatChange : public CaptureControlTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatChange, NextSavedFrameHasTheNewSize)
{
    const FormatCase c = GetParam();
    auto control = makeTestPatternControl();
    // Bars that stand still, so each colour's place is known.
    dialogs.onSourceDialog = [](DeviceControlSet& controls) {
        controls.setValue(TestPatternControls::kHorizontalSpeedId, 0);
    };
    control->ShowSourceDialog();
    // Taken before the change, so the later check sees only the area changes the new format
    // causes.
    const int areaChangesBefore = preview.areaChanges;
    // Every case asks for 15/1 frames per second.
    control->applyFormat({c.pixelFormat, c.width, c.height, 15, 1});
    EXPECT_EQ(control->currentFormat().pixelFormat, c.pixelFormat);
    EXPECT_TRUE(events.hasStatus(CaptureStatusCode::kFormatChanged));
    control->SaveFrameDIB(framePath(1));
    const auto bmp = testing::summarizeBmp(framePath(1));
    EXPECT_EQ(bmp.width, c.width);
    EXPECT_EQ(bmp.height, c.height);
    EXPECT_EQ(bmp.bitsPerPixel, 24);
    // A 54-byte header plus rows padded to four bytes: for 160 x 120 a row is (480 + 3) / 4 * 4 =
    // 480 bytes, so 54 + 480 * 120 = 57654.
    EXPECT_EQ(bmp.fileBytes, 54 + ((c.width * 3 + 3) / 4 * 4) * static_cast<std::size_t>(c.height));
    EXPECT_EQ(bmp.declaredBytes, bmp.fileBytes);
    // The colour bars keep their colours and places: no channel swapped; the top quarter holds the
    // bars, so a picture upside down fails too.
    const int y = c.height / 4;
    // A 40-step tolerance per channel allows for the colour loss of compressed and subsampled
    // formats.
    auto near = [](std::array<int, 3> actual, std::array<int, 3> expected) {
        for (int channel = 0; channel < 3; ++channel) {
            if (std::abs(actual[channel] - expected[channel]) > 40) {
                return false;
            }
        }
        return true;
    };
    // Centre of bar `index` of seven equal bars: at width 320, bar 1 is at 320 * 3 / 14 = 68.
    auto bar = [&](int index) { return testing::bmpPixel(framePath(1), c.width * (2 * index + 1) / 14, y); };
    EXPECT_TRUE(near(bar(1), {255, 255, 0})) << "yellow bar";
    EXPECT_TRUE(near(bar(2), {0, 255, 255})) << "cyan bar";
    EXPECT_TRUE(near(bar(5), {255, 0, 0})) << "red bar";
    EXPECT_TRUE(near(bar(6), {0, 0, 255})) << "blue bar";
    // AutoSize follows, and the window hears of it.
    EXPECT_EQ(control->Width(), c.width);
    EXPECT_EQ(control->Height(), c.height);
    // An area change is expected only when the size differs from 640 x 480, so the I420 640 x 480
    // case must report none.
    EXPECT_EQ(preview.areaChanges > areaChangesBefore,
              c.width != kPatternWidth || c.height != kPatternHeight);
}

// Case names such as "YUY2_320"; the six widths differ, so the names are unique.
INSTANTIATE_TEST_SUITE_P(Table, FormatChange,
                         ::testing::Values(FormatCase{"YUY2", 320, 240}, FormatCase{"MJPG", 1280, 720},
                                           FormatCase{"NV12", 800, 600}, FormatCase{"RGB", 160, 120},
                                           FormatCase{"I420", 640, 480}, FormatCase{"BGR", 1920, 1080}),
                         [](const auto& testCase) {
                             return std::string(testCase.param.pixelFormat) + "_" +
                                    std::to_string(testCase.param.width);
                         });

TEST_F(CaptureControlTest, FormatDialogChoiceAppliesAndRefusedFormatKeepsTheOld)
{
    auto control = makeTestPatternControl();
    dialogs.formatAnswer = VideoFormat{"NV12", 320, 240, 30, 1};
    control->ShowFormatDialog();
    // The dialog is shown the format in use before its answer is applied.
    EXPECT_EQ(dialogs.shownFormat, (VideoFormat{"YUY2", 640, 480, 30, 1}));
    EXPECT_FALSE(dialogs.offeredFormats.empty());
    EXPECT_EQ(control->currentFormat(), *dialogs.formatAnswer);

    // An unsupported size throws and the NV12 320 x 240 choice stays in effect, as the saved
    // frame's width confirms.
    EXPECT_THROW(control->applyFormat({"YUY2", 333, 222, 30, 1}), CaptureError);
    EXPECT_EQ(control->currentFormat(), *dialogs.formatAnswer);
    control->SaveFrameDIB(framePath(1));
    EXPECT_EQ(testing::summarizeBmp(framePath(1)).width, 320);

    dialogs.formatAnswer.reset();  // Cancel
    control->ShowFormatDialog();
    // With no answer the dialog changes nothing.
    EXPECT_EQ(control->currentFormat().width, 320);
}

TEST_F(CaptureControlTest, SizeIsRefusedWhileAutoSizeOrOutOfRange)
{
    auto control = makeTestPatternControl();
    control->setWidth(200);
    // While AutoSize is on, a requested width is ignored rather than refused with an error.
    EXPECT_EQ(control->Width(), kPatternWidth) << "AutoSize keeps the video's size";
    control->setAutoSize(false);
    control->setWidth(200);
    control->setHeight(150);
    EXPECT_EQ(control->Width(), 200);
    EXPECT_EQ(control->Height(), 150);
    // Zero, negative and too-large sizes are ignored without throwing; an exception here would
    // fail the test.
    for (int refused : {0, -5, 100000}) {
        control->setWidth(refused);
        control->setHeight(refused);
    }
    EXPECT_EQ(control->Width(), 200);
    EXPECT_EQ(control->Height(), 150);
    const int changesBefore = preview.areaChanges;
    control->setAutoSize(true);
    EXPECT_EQ(control->Width(), kPatternWidth);
    // Turning AutoSize back on snaps to the video's size and reports exactly one area change.
    EXPECT_EQ(preview.areaChanges, changesBefore + 1);
}

TEST_F(CaptureControlTest, SourceDialogChangesTheRunningPattern)
{
    auto control = makeTestPatternControl();
    EXPECT_THROW(
        [&] {
            // A control that is never given a dialog port, so opening the source dialog throws.
            GstCaptureControl unported(
                GstCaptureControlOptions{catalog, (temp.path() / "c.avi").string(), true, 4000, 8000});
            unported.ShowSourceDialog();
        }(),
        CaptureError);

    int patternBefore = -1;
    dialogs.onSourceDialog = [&](DeviceControlSet& controls) {
        auto list = controls.controls();
        // The test pattern offers two controls: the Pattern menu first, then one with a bounded
        // range.
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].name, "Pattern");
        EXPECT_EQ(list[0].kind, DeviceControl::Kind::Menu);
        EXPECT_GT(list[0].menuItems.size(), 10u);
        patternBefore = list[0].value;
        controls.setValue(list[0].id, 18);  // "ball"
        // An out-of-range value throws and leaves the pattern at 18.
        EXPECT_THROW(controls.setValue(list[1].id, 1000), CaptureError);
        EXPECT_EQ(controls.controls()[0].value, 18);
    };
    control->ShowSourceDialog();
    ASSERT_EQ(dialogs.sourceDialogs, std::vector<std::string>{"Test Pattern"});
    EXPECT_EQ(patternBefore, 0);

    // The choice outlives a change of format.
    control->applyFormat({"I420", 320, 240, 30, 1});
    // After a change of format the reopened dialog still reads 18.
    dialogs.onSourceDialog = [](DeviceControlSet& controls) { EXPECT_EQ(controls.controls()[0].value, 18); };
    control->ShowSourceDialog();
}

TEST_F(CaptureControlTest, DisplayCompressionAndAudioDialogsApplyTheirChoices)
{
    auto control = makeControl({std::make_shared<TestPatternDevice>()}, {std::make_shared<TestToneDevice>()});
    // One audio device in the catalog is enough for HasAudio.
    EXPECT_TRUE(control->HasAudio());

    // The answer turns preview off, stretch on and auto-centre off, as the three checks below
    // show.
    dialogs.displayAnswer = DisplayOptions{false, true, false, 10};
    control->ShowDisplayDialog();
    // The dialog was shown the settings in force before its answer, with preview on.
    EXPECT_TRUE(dialogs.shownDisplay.previewEnabled);
    EXPECT_FALSE(control->PreviewEnabled());
    EXPECT_TRUE(control->StretchPreview());
    EXPECT_FALSE(control->AutoCenter());

    dialogs.compressionAnswer = CompressionOptions{"uncompressed", 50};
    control->ShowCompressionDialog();
    ASSERT_FALSE(dialogs.offeredEncoders.empty());
    // jpegenc is offered first and is the encoder in use when the dialog opens.
    EXPECT_EQ(dialogs.offeredEncoders[0].factoryName, "jpegenc");
    EXPECT_EQ(dialogs.shownCompression.encoderFactoryName, "jpegenc");
    dialogs.compressionAnswer = CompressionOptions{"no-such-encoder", 50};
    // An encoder name the control does not know throws.
    EXPECT_THROW(control->ShowCompressionDialog(), CaptureError);

    dialogs.audioAnswer = AudioOptions{0, 22050, 1};
    control->ShowAudioDialog();
    ASSERT_EQ(dialogs.offeredAudioSources.size(), 1u);
    EXPECT_EQ(dialogs.offeredAudioSources[0].displayName, "Test Tone");
    dialogs.audioAnswer = AudioOptions{3, 22050, 1};
    // Source index 3, with only one source offered, throws.
    EXPECT_THROW(control->ShowAudioDialog(), CaptureError);
}

// ffprobe's view of a video file's first video (or audio) stream: "codec,width,height,frames".

}  // namespace
}  // namespace quintarn

// The Media Foundation capture control over synthetic devices: the whole path from a media
// source through MF's source reader to the preview and saved bitmaps. Only a real camera's
// activation is not run here.
#include "MfControlFixture.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/VideoFormatOrder.h"
#include "capture/mf/MediaFoundationStartup.h"
#include "capture/mf/MfDeviceCatalog.h"
#include "support/FileContents.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace quintarn {
namespace {

using namespace std::chrono_literals;

// The colour bars' colour at column `x` of a still picture `width` wide, as red, green, blue.
std::array<int, 3> barColour(int x, int width)
{
    const std::uint32_t colour = ColourBarsPicture::colourAt(x, width, 0, 0);
    return {static_cast<int>(colour >> 16), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>(colour & 0xFF)};
}

TEST(MfDeviceCatalog, TheTestPatternJoinsTheMachinesDevicesWhenAsked)
{
    MediaFoundationStartup mediaFoundation;
    const std::size_t cameras = MfDeviceCatalog::cameras().size();
    struct Case {
        const char* value;  // of QUINTARN_TEST_PATTERN; empty: not set
        bool listed;
    };
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"", false}}) {
        ASSERT_EQ(_putenv_s("QUINTARN_TEST_PATTERN", c.value), 0);
        const auto devices = MfDeviceCatalog::videoDevicesOfThisMachine();
        ASSERT_EQ(devices.size(), cameras + (c.listed ? 1 : 0)) << "QUINTARN_TEST_PATTERN=" << c.value;
        if (c.listed) {
            EXPECT_EQ(devices.back()->displayName(), "Test Pattern");
            EXPECT_EQ(devices.back()->location(), "built-in");
        }
    }
}

TEST_F(MfControlTest, ConnectsTheTestPatternAndOffersItsFormats)
{
    auto control = makeControl({MfSyntheticDevice::forTestPattern()});
    EXPECT_EQ(control->DriverCount(), 1);
    EXPECT_EQ(control->DriverName(0), "Test Pattern");
    EXPECT_EQ(control->DriverIndex(), 0);
    EXPECT_EQ(control->currentFormat(), (VideoFormat{"YUY2", 640, 480, 30, 1}));
    EXPECT_EQ(control->InfoText(), "Test Pattern (built-in): YUY2 640 x 480, 30 fps");
    EXPECT_EQ(control->Width(), 640) << "AutoSize follows the video";
    EXPECT_EQ(control->Height(), 480);
    EXPECT_TRUE(control->HasFormatDialog());
    EXPECT_TRUE(control->HasDisplayDialog());
    EXPECT_TRUE(control->HasSourceDialog()) << "the bars' speed";
    EXPECT_FALSE(control->HasAudio());
    EXPECT_TRUE(events.errors.empty());

    control->ShowFormatDialog();  // the user cancels
    EXPECT_EQ(dialogs.offeredFormats, VideoFormatOrder::of(ColourBarsPicture().formats()));
    EXPECT_EQ(dialogs.offeredFormats.front(), (VideoFormat{"YUY2", 1920, 1080, 30, 1}));
    EXPECT_EQ(dialogs.shownFormat, (VideoFormat{"YUY2", 640, 480, 30, 1}));
    EXPECT_EQ(control->currentFormat(), (VideoFormat{"YUY2", 640, 480, 30, 1}));
}

TEST_F(MfControlTest, TheTestPatternsSpeedIsItsCameraSetting)
{
    // Bars move left at a positive speed, right at a negative one, a whole picture round.
    for (int x : {0, 5, 639}) {
        EXPECT_EQ(ColourBarsPicture::colourAt(x, 640, 3, 4),
                  ColourBarsPicture::colourAt((x + 12) % 640, 640, 0, 0));
        EXPECT_EQ(ColourBarsPicture::colourAt(x, 640, 3, -4),
                  ColourBarsPicture::colourAt((x + 640 - 12) % 640, 640, 0, 0));
    }
    auto control = makeControl({MfSyntheticDevice::forTestPattern()});
    dialogs.onSourceDialog = [](DeviceControlSet& controls) {
        const auto listed = controls.controls();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].name, "Horizontal speed, pixels a frame");
        EXPECT_EQ(listed[0].value, ColourBarsPicture::kDefaultHorizontalSpeed);
        EXPECT_THROW(controls.setValue(listed[0].id, 21), CaptureError);
        controls.setValue(listed[0].id, 0);
    };
    control->ShowSourceDialog();
    ASSERT_EQ(dialogs.sourceDialogs, std::vector<std::string>{"Test Pattern"});
    // Standing still, two pictures a while apart are the same.
    control->SaveFrameDIB(framePath(1));
    ASSERT_TRUE(preview.waitForPictures(preview.pictures() + 3, 10s));
    control->SaveFrameDIB(framePath(2));
    EXPECT_EQ(testing::fileBytes(framePath(1)), testing::fileBytes(framePath(2)));
}

TEST_F(MfControlTest, ADeviceWithoutAStartFormatTakesTheDefaultFormatsRule)
{
    // The largest picture at 15 frames a second or more, at the lowest such rate.
    auto camera = std::make_shared<MfSyntheticDevice>("Camera", std::make_shared<ColourBarsPicture>());
    auto control = makeControl({camera});
    EXPECT_EQ(control->currentFormat(), (VideoFormat{"YUY2", 1920, 1080, 15, 1}));
}

TEST_F(MfControlTest, SavesTheNewestPictureAsABitmapOfThePatternInEveryFormat)
{
    // YUV is sent in video range with chroma for two pixels (or four) together: a little off.
    struct Case {
        VideoFormat format;
        int tolerance;
    };
    for (const Case& c : {Case{{"BGRx", 320, 240, 30, 1}, 0}, Case{{"YUY2", 320, 240, 30, 1}, 3},
                          Case{{"NV12", 160, 120, 15, 1}, 3}}) {
        auto control = makeControl({testing::stillBarsDevice("Camera", c.format)});
        ASSERT_EQ(control->currentFormat(), c.format);
        const std::string path = framePath(1);
        control->SaveFrameDIB(path);  // the first picture after connecting is waited for
        const testing::BmpSummary bmp = testing::summarizeBmp(path);
        ASSERT_TRUE(bmp.valid) << c.format.describe();
        EXPECT_EQ(bmp.width, c.format.width);
        EXPECT_EQ(bmp.height, c.format.height);
        EXPECT_EQ(bmp.bitsPerPixel, 24);
        // The middle of each of the seven bars, at the top, middle and bottom.
        int worst = 0;
        for (int bar = 0; bar < 7; ++bar) {
            const int x = (2 * bar + 1) * c.format.width / 14;
            for (int y : {0, c.format.height / 2, c.format.height - 1}) {
                const auto seen = testing::bmpPixel(path, x, y);
                const auto expected = barColour(x, c.format.width);
                for (std::size_t channel = 0; channel < 3; ++channel) {
                    worst = std::max(worst, std::abs(seen[channel] - expected[channel]));
                }
            }
        }
        EXPECT_LE(worst, c.tolerance) << c.format.describe();
        std::filesystem::remove(pathFromUtf8(path));
    }
    EXPECT_TRUE(testing::hiddenFilesIn(temp.path()).empty()) << "no temporary file may remain";
}

TEST_F(MfControlTest, ThePreviewGetsBgrxPicturesOfTheVideo)
{
    auto control = makeControl({testing::stillBarsDevice("Camera", {"YUY2", 320, 240, 30, 1})});
    ASSERT_EQ(control->DriverIndex(), 0) << "the first call connects, as the window's start-up makes it";
    ASSERT_TRUE(preview.waitForPictures(3, 10s));
    const auto picture = preview.last();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 320);
    EXPECT_EQ(picture->height, 240);
    EXPECT_EQ(picture->strideBytes, 320 * 4);
    ASSERT_GE(picture->bytes().size(), std::size_t{320 * 240 * 4});
    const std::uint8_t* middle = picture->bytes().data() + (120 * 320 + 160) * 4;
    const auto expected = barColour(160, 320);  // green
    EXPECT_NEAR(middle[2], expected[0], 3);
    EXPECT_NEAR(middle[1], expected[1], 3);
    EXPECT_NEAR(middle[0], expected[2], 3);
}

TEST_F(MfControlTest, AStalledDeviceFailsASaveAtOnceAndIsStartedAgain)
{
    // Ten pictures, then nothing, with no error: a camera that stays listed but stops delivering.
    auto control = makeControl(
        {std::make_shared<MfSyntheticDevice>("Stalling Camera", std::make_shared<testing::StallingBars>(10),
                                             VideoFormat{"BGRx", 160, 120, 30, 1})});
    control->SaveFrameDIB(framePath(1));
    EXPECT_TRUE(testing::summarizeBmp(framePath(1)).valid);
    const auto stalled = std::chrono::steady_clock::now();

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
    EXPECT_FALSE(std::filesystem::exists(pathFromUtf8(framePath(2))));

    // After five silent seconds the watch starts it again, and it delivers again.
    std::this_thread::sleep_until(stalled + 6s);
    control->watchOverConnectedDevice();
    ASSERT_FALSE(events.statuses.empty());
    EXPECT_EQ(events.statuses.back().code, CaptureStatusCode::kRestarting);
    EXPECT_NE(events.statuses.back().text.find("Stalling Camera"), std::string::npos);
    EXPECT_NE(events.statuses.back().text.find("starting it again (attempt 1 of 5)"), std::string::npos)
        << events.statuses.back().text;
    control->SaveFrameDIB(framePath(3));
    EXPECT_TRUE(testing::summarizeBmp(framePath(3)).valid);
}

TEST_F(MfControlTest, ADeviceThatSendsNothingIsNotConnected)
{
    connectTimeoutMs = 1000;
    auto control = makeControl({std::make_shared<MfSyntheticDevice>(
        "Silent Camera", std::make_shared<testing::StallingBars>(0), VideoFormat{"BGRx", 160, 120, 30, 1})});
    EXPECT_EQ(control->DriverIndex(), -1);
    const std::string why = "Could not connect to Silent Camera: No picture from Silent Camera within 1 s";
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].code, CaptureErrorCode::kConnectFailed);
    EXPECT_EQ(events.errors[0].text, why);
    EXPECT_EQ(control->InfoText(), why);
    try {
        control->SaveFrameDIB(framePath(1));
        ADD_FAILURE() << "nothing to save";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(), "Cannot save a frame to " + framePath(1) + ": " + why);
    }
}

TEST_F(MfControlTest, CapturingIntoAFileIsRefusedInPlainWords)
{
    auto control = makeControl({testing::stillBarsDevice("Camera", {"BGRx", 160, 120, 30, 1})});
    const std::string unavailable =
        "Capturing video into a file is not available in the Windows version of Quintarn";
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { control->StartCapture(); }, [&] { control->SaveCaptureFileAs(framePath(9)); },
             [&] { control->ShowCompressionDialog(); }}) {
        try {
            call();
            ADD_FAILURE() << "must be refused";
        } catch (const CaptureError& error) {
            EXPECT_EQ(error.description(), unavailable);
        }
    }
    try {
        control->ShowAudioDialog();
        ADD_FAILURE() << "must be refused";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(), "There is no audio source");
    }
    control->SaveFrameDIB(framePath(1));
    EXPECT_TRUE(testing::summarizeBmp(framePath(1)).valid) << "the device goes on";
}

TEST_F(MfControlTest, TheColourBarsFirstSaveWaitsForNoExposure)
{
    // Start pressed as soon as the window shows: the bars' first save comes at once. Had the save
    // waited for an exposure, the preview would have been drawn from inside it.
    auto control = makeControl({MfSyntheticDevice::forTestPattern()});
    control->SaveFrameDIB(framePath(1));
    EXPECT_EQ(preview.drawCalls, 0) << "no wait for a settled exposure was entered";
    EXPECT_TRUE(testing::summarizeBmp(framePath(1)).valid);
}

// Black until woken, then still colour bars: a camera whose automatic exposure opens up late.
class WakingBars : public ColourBarsPicture {
public:
    WakingBars() : ColourBarsPicture(0) {}
    bool paint(std::uint64_t number, int width, int height, std::uint8_t* rows, int strideBytes) override
    {
        if (awake) {
            return ColourBarsPicture::paint(number, width, height, rows, strideBytes);
        }
        std::fill(rows, rows + static_cast<std::ptrdiff_t>(strideBytes) * height, std::uint8_t{0});
        return true;
    }
    std::atomic<bool> awake{false};
};

class WakingCamera : public MfSyntheticDevice {
public:
    explicit WakingCamera(std::shared_ptr<WakingBars> bars)
        : MfSyntheticDevice("Camera", std::move(bars), VideoFormat{"BGRx", 320, 240, 30, 1})
    {
    }
    bool exposureSettles() const override { return true; }
};

TEST_F(MfControlTest, ACamerasFirstSaveDrawsThePreviewWhileItWaits)
{
    // The camera wakes once the window has drawn the preview five times from inside the save, so
    // the save can end with the bars only through the draws.
    auto bars = std::make_shared<WakingBars>();
    auto control = makeControl({std::make_shared<WakingCamera>(bars)});
    const std::thread::id windowThread = std::this_thread::get_id();
    bool drawnOnTheWindowsThread = true;
    preview.onDraw = [&](int calls) {
        drawnOnTheWindowsThread = drawnOnTheWindowsThread && std::this_thread::get_id() == windowThread;
        if (calls == 5) {
            bars->awake = true;
        }
    };
    control->SaveFrameDIB(framePath(1));
    EXPECT_TRUE(drawnOnTheWindowsThread);
    // The settling takes 0.5 s of steady bars at 30 pictures a second: well over ten new ones.
    EXPECT_GE(preview.newPicturesDrawn, 10) << "the preview kept moving while the save waited";
    const int middleOfTheFirstBar = 320 / 14;
    EXPECT_EQ(testing::bmpPixel(framePath(1), middleOfTheFirstBar, 120), barColour(middleOfTheFirstBar, 320))
        << "the saved frame is the settled picture, not a black one";
}

}  // namespace
}  // namespace quintarn

// What a webcam's first and damaged pictures do to saves: the wait for a settled exposure, and
// saves through the real pipeline skipping damaged pictures (the check itself: JpegIntegrityTest).
#include "CaptureControlFixture.h"
#include "FakeGstDevice.h"
#include "capture/ExposureSettling.h"
#include "capture/gst/GstVideoDevice.h"

#include <optional>
#include <thread>

namespace quintarn {
namespace {

struct Reading {
    int atMs;
    std::optional<double> brightness;
};

TEST(ExposureSettlingTest, SettlesWhenTheBrightnessStopsChanging)
{
    const auto steady = [](int fromMs, int toMs, double value) {
        std::vector<Reading> readings;
        for (int ms = fromMs; ms < toMs; ms += 33) {
            readings.push_back({ms, value});
        }
        return readings;
    };
    const auto join = [](std::vector<Reading> a, const std::vector<Reading>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<Reading> ramp;
    for (int ms = 0; ms < 1500; ms += 33) {
        ramp.push_back({ms, 40.0 + ms * 0.08});  // 40 to 160 over 1.5 s, as auto-exposure opens up
    }
    std::vector<Reading> flicker;
    for (int ms = 0; ms < 1000; ms += 33) {
        flicker.push_back({ms, (ms / 33) % 2 == 0 ? 100.0 : 110.0});
    }
    struct Case {
        const char* name;
        std::vector<Reading> readings;
        bool settled;
    };
    const std::vector<Case> cases{
        {"steady for 0.4 s", steady(0, 400, 120.0), false},
        {"steady for 0.6 s", steady(0, 600, 120.0), true},
        {"within the band", join(steady(0, 300, 120.0), steady(300, 600, 122.5)), true},
        {"black for 1.5 s", steady(0, 1500, 0.0), false},
        {"near black is not settled", steady(0, 1500, 18.0), false},
        {"black, then 0.3 s of picture", join(steady(0, 1500, 0.0), steady(1500, 1800, 150.0)), false},
        {"black, then 0.6 s of picture", join(steady(0, 1500, 0.0), steady(1500, 2100, 150.0)), true},
        {"still opening up", ramp, false},
        {"opened up, then steady", join(ramp, steady(1500, 2100, 160.0)), true},
        {"flickering", flicker, false},
        {"cannot be measured", {{0, std::nullopt}}, true},
        {"settled stays settled", join(steady(0, 600, 120.0), steady(600, 700, 10.0)), true},
        {"nothing yet", {}, false},
    };
    for (const Case& c : cases) {
        ExposureSettling settling;
        const auto start = ExposureSettling::Clock::time_point{};
        for (const Reading& reading : c.readings) {
            settling.add(reading.brightness, start + std::chrono::milliseconds(reading.atMs));
        }
        EXPECT_EQ(settling.settled(), c.settled) << c.name;
    }
}

TEST_F(CaptureControlTest, SavesSkipDamagedMotionJpegPictures)
{
    // A solid colour, so any damaged block shows; about one picture in four (2.7 kB each) is damaged.
    testing::FakeCameraDescription camera;
    camera.displayName = "Damaging Camera";
    camera.caps = "image/jpeg,width=320,height=240,framerate=30/1";
    camera.devicePath = "/dev/video0";
    camera.launch = "videotestsrc is-live=true pattern=solid-color foreground-color=0xff2080c0 ! "
                    "video/x-raw,width=320,height=240,framerate=30/1 ! jpegenc ! "
                    "breakmydata probability=0.0001 seed=12345";
    auto control = makeControl({std::make_shared<GstVideoDevice>(testing::makeFakeCameraDevice(camera),
                                                                 "Damaging Camera", nullptr)});
    ASSERT_EQ(control->currentFormat().pixelFormat, "MJPG");
    const std::array<int, 3> colour{0x20, 0x80, 0xc0};
    for (int save = 1; save <= 25; ++save) {
        ASSERT_NO_THROW(control->SaveFrameDIB(framePath(save))) << "save " << save;
        // The colour comes back within 14 of each channel through JPEG; a damaged block is far off.
        EXPECT_LE(testing::bmpFarthestFrom(framePath(save), colour), 20) << "save " << save;
        std::this_thread::sleep_for(70ms);
    }
}

TEST_F(CaptureControlTest, FirstSavedFrameWaitsForTheExposureToSettle)
{
    // Black for its first 1.5 s, as a UVC camera whose automatic exposure is still opening up.
    auto camera = std::make_shared<ScriptedDevice>("Slow Camera",
                                                   "videotestsrc is-live=true pattern=black name=sensor");
    auto control = makeControl({camera});
    ASSERT_EQ(control->DriverCount(), 1);  // waits for the start-up, which made the source
    GstElementPtr sensor(gst_bin_get_by_name(GST_BIN(camera->lastSource()), "sensor"));
    ASSERT_NE(sensor, nullptr);
    std::thread exposure([&sensor] {
        std::this_thread::sleep_for(1500ms);
        g_object_set(sensor.get(), "pattern", 3 /* white */, nullptr);
    });
    control->SaveFrameDIB(framePath(1));
    exposure.join();
    // White after the conversions is 253 or more; black is 255 away.
    EXPECT_LE(testing::bmpFarthestFrom(framePath(1), {255, 255, 255}), 8)
        << "the first saved frame is the settled picture, not a black one";
}

}  // namespace
}  // namespace quintarn

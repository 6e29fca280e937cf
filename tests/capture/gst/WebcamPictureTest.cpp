// What a webcam's first and damaged pictures do to saves: the check of JPEG pictures, the wait
// for a settled exposure, and both through the real pipeline.
#include "CaptureControlFixture.h"
#include "FakeGstDevice.h"
#include "capture/ExposureSettling.h"
#include "capture/gst/GstVideoDevice.h"
#include "capture/jpeg/JpegIntegrity.h"

#include <gst/app/gstappsink.h>
#include <optional>
#include <thread>

namespace quintarn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One picture of videotestsrc's `pattern`, as jpegenc makes it.
Bytes encodeJpeg(const std::string& pattern, int width, int height)
{
    const std::string launch = "videotestsrc num-buffers=1 pattern=" + pattern +
                               " ! video/x-raw,width=" + std::to_string(width) +
                               ",height=" + std::to_string(height) + " ! jpegenc ! appsink name=out";
    GError* rawError = nullptr;
    GstElementPtr pipeline = adoptGstObject(gst_parse_launch(launch.c_str(), &rawError));
    const GErrorPtr error(rawError);
    EXPECT_FALSE(error) << error->message;
    GstElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    GstSamplePtr sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 10 * GST_SECOND));
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    Bytes bytes;
    if (sample) {
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample.get());
        gst_buffer_map(buffer, &map, GST_MAP_READ);
        bytes.assign(map.data, map.data + map.size);
        gst_buffer_unmap(buffer, &map);
    }
    return bytes;
}

// Where the segment with `marker` starts, or npos; searches the headers only (before SOS data).
std::size_t findSegment(const Bytes& jpeg, std::uint8_t marker, std::size_t from = 2)
{
    for (std::size_t at = from; at + 4 <= jpeg.size();) {
        if (jpeg[at + 1] == marker) {
            return at;
        }
        if (jpeg[at + 1] == 0xda) {
            return std::string::npos;
        }
        at += 2 + static_cast<std::size_t>((jpeg[at + 2] << 8) | jpeg[at + 3]);
    }
    return std::string::npos;
}

std::size_t entropyDataStart(const Bytes& jpeg)
{
    const std::size_t scan = findSegment(jpeg, 0xda);
    return scan + 2 + static_cast<std::size_t>((jpeg[scan + 2] << 8) | jpeg[scan + 3]);
}

Bytes withoutHuffmanTables(Bytes jpeg)
{
    for (std::size_t at = findSegment(jpeg, 0xc4); at != std::string::npos; at = findSegment(jpeg, 0xc4)) {
        const std::size_t length = 2 + static_cast<std::size_t>((jpeg[at + 2] << 8) | jpeg[at + 3]);
        jpeg.erase(jpeg.begin() + static_cast<long>(at), jpeg.begin() + static_cast<long>(at + length));
    }
    return jpeg;
}

TEST(JpegIntegrityTest, TellsWholePicturesFromDamagedOnes)
{
    gst_init(nullptr, nullptr);
    const Bytes whole = encodeJpeg("smpte", 320, 240);
    ASSERT_GT(whole.size(), 1000u);
    const std::size_t data = entropyDataStart(whole);
    const std::size_t dataLength = whole.size() - 2 - data;

    Bytes padded = whole;
    padded.insert(padded.end(), 512, 0x00);  // some cameras fill their buffers up with zeros
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(data + dataLength * 6 / 10));
    Bytes cutWithEnd = cut;
    cutWithEnd.insert(cutWithEnd.end(), {0xff, 0xd9});
    Bytes strayMarker = whole;
    strayMarker[data + dataLength / 2] = 0xff;
    strayMarker[data + dataLength / 2 + 1] = 0xc0;
    Bytes noStart = whole;
    noStart[1] = 0x00;
    Bytes restartOutOfPlace = whole;
    restartOutOfPlace[data + dataLength / 3] = 0xff;
    restartOutOfPlace[data + dataLength / 3 + 1] = 0xd3;

    struct Case {
        const char* name;
        Bytes bytes;
        bool looksWhole;
        bool isWhole;
    };
    const std::vector<Case> cases{
        {"as jpegenc made it", whole, true, true},
        {"zeros after the end", padded, true, true},
        {"standard tables left out, as cameras do", withoutHuffmanTables(whole), true, true},
        {"cut short", cut, false, false},
        {"cut short, end marker after the cut", cutWithEnd, true, false},
        {"a marker inside the picture data", strayMarker, true, false},
        {"a restart marker where none belongs", restartOutOfPlace, true, false},
        {"no start marker", noStart, false, false},
        {"empty", Bytes{}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JpegIntegrity::looksWhole(c.bytes.data(), c.bytes.size()), c.looksWhole) << c.name;
        EXPECT_EQ(JpegIntegrity::isWhole(c.bytes.data(), c.bytes.size()), c.isWhole) << c.name;
    }
}

TEST(JpegIntegrityTest, FindsMostSingleDamagedBytesInThePictureData)
{
    gst_init(nullptr, nullptr);
    // A changed byte is found when it breaks the Huffman codes, a marker or the count of blocks.
    // Changed magnitude bits of a coefficient leave the codes intact, and no check can tell them
    // (libjpeg decodes them without a warning); a solid colour has no such bits.
    struct Case {
        const char* pattern;
        int leastPercentFound;
    };
    for (const Case& c : {Case{"solid-color", 95}, Case{"smpte", 60}, Case{"snow", 60}, Case{"ball", 60}}) {
        const Bytes whole = encodeJpeg(c.pattern, 320, 240);
        const std::size_t data = entropyDataStart(whole);
        const std::size_t dataLength = whole.size() - 2 - data;
        int found = 0;
        int tried = 0;
        for (std::size_t step = 0; step < 200; ++step) {
            Bytes damaged = whole;
            const std::size_t at = data + step * dataLength / 200;
            damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ (0x11 << (step % 4)));
            ++tried;
            found += JpegIntegrity::isWhole(damaged.data(), damaged.size()) ? 0 : 1;
        }
        EXPECT_GE(found * 100, tried * c.leastPercentFound)
            << c.pattern << ": found " << found << " of " << tried;
    }
}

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

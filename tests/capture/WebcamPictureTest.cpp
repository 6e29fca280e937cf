// What a webcam's first and damaged pictures do to saves: the check of JPEG pictures, the wait
// for a settled exposure, and both through the real pipeline.
#include "CaptureControlFixture.h"
#include "FakeCameraDevice.h"
#include "capture/ExposureSettling.h"
#include "capture/GstVideoDevice.h"
#include "capture/JpegIntegrity.h"
#include "capture/PhysicalCamera.h"
#include "capture/SampleBmpEncoder.h"
#include "capture/VideoFormatCaps.h"

#include <cmath>
#include <gst/app/gstappsink.h>
#include <gst/video/video.h>
#include <optional>
#include <thread>

namespace quintarn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One picture of videotestsrc's `pattern`, as jpegenc makes it.
Bytes encodeJpeg(const std::string& pattern, int width, int height)
{
    // One frame of the pattern, scaled to the size and JPEG-encoded, goes into an appsink named so
    // it can be found again.
    const std::string launch = "videotestsrc num-buffers=1 pattern=" + pattern +
                               " ! video/x-raw,width=" + std::to_string(width) +
                               ",height=" + std::to_string(height) + " ! jpegenc ! appsink name=out";
    GError* rawError = nullptr;
    GstElementPtr pipeline = adoptGstObject(gst_parse_launch(launch.c_str(), &rawError));
    // A parse failure comes back through rawError; wrapping it frees it and lets the test print
    // its message.
    const GErrorPtr error(rawError);
    EXPECT_FALSE(error) << error->message;
    GstElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    // Waits up to 10 s for the single frame; with no sample the bytes stay empty and the callers'
    // size checks fail.
    GstSamplePtr sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 10 * GST_SECOND));
    // The sample keeps its own reference to the buffer, so the pipeline can be stopped before the
    // bytes are copied out.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    Bytes bytes;
    if (sample) {
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample.get());
        // Mapped read-only just long enough to copy the encoded bytes.
        gst_buffer_map(buffer, &map, GST_MAP_READ);
        bytes.assign(map.data, map.data + map.size);
        gst_buffer_unmap(buffer, &map);
    }
    return bytes;
}

// Where the segment with `marker` starts, or npos; searches the headers only (before SOS data).
std::size_t findSegment(const Bytes& jpeg, std::uint8_t marker, std::size_t from = 2)
{
    // Starts at offset 2, past the start marker, and walks one segment at a time. Each segment has
    // a two-byte marker and then a big-endian length that counts itself but not the marker. For
    // example, length 0x0011 at offset 2 puts the next segment at 2 + 2 + 17 = 21. The loop needs
    // four bytes so that the length can be read.
    for (std::size_t at = from; at + 4 <= jpeg.size();) {
        if (jpeg[at + 1] == marker) {
            return at;
        }
        // The start-of-scan marker ends the headers; the entropy-coded data after it has no
        // lengths to walk.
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
    // Picture data begins right after the scan header: its start, plus 2 marker bytes, plus its
    // length.
    return scan + 2 + static_cast<std::size_t>((jpeg[scan + 2] << 8) | jpeg[scan + 3]);
}

Bytes withoutHuffmanTables(Bytes jpeg)
{
    // Searches again from the start after each erase because the offsets shift, until no Huffman
    // table segment is left.
    for (std::size_t at = findSegment(jpeg, 0xc4); at != std::string::npos; at = findSegment(jpeg, 0xc4)) {
        const std::size_t length = 2 + static_cast<std::size_t>((jpeg[at + 2] << 8) | jpeg[at + 3]);
        // Erases the whole segment, marker included, so the header walk stays aligned.
        jpeg.erase(jpeg.begin() + static_cast<long>(at), jpeg.begin() + static_cast<long>(at + length));
    }
    return jpeg;
}

TEST(JpegIntegrityTest, TellsWholePicturesFromDamagedOnes)
{
    // Every GStreamer call needs gst_init first; calling it again in each test does no harm.
    gst_init(nullptr, nullptr);
    const Bytes whole = encodeJpeg("smpte", 320, 240);
    ASSERT_GT(whole.size(), 1000u);
    const std::size_t data = entropyDataStart(whole);
    // The last two bytes are the end marker, so they are left out of the data length.
    const std::size_t dataLength = whole.size() - 2 - data;

    Bytes padded = whole;
    padded.insert(padded.end(), 512, 0x00);  // some cameras fill their buffers up with zeros
    // Keeps the headers and 60% of the data; with 10000 bytes of data the cut falls 6000 bytes in.
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(data + dataLength * 6 / 10));
    Bytes cutWithEnd = cut;
    cutWithEnd.insert(cutWithEnd.end(), {0xff, 0xd9});
    Bytes strayMarker = whole;
    // Puts a marker pair in the middle of the entropy data, where JPEG allows only stuffed 0xff
    // 0x00 pairs and restart markers.
    strayMarker[data + dataLength / 2] = 0xff;
    strayMarker[data + dataLength / 2 + 1] = 0xc0;
    Bytes noStart = whole;
    // Breaks the second byte of the start marker.
    noStart[1] = 0x00;
    Bytes restartOutOfPlace = whole;
    // Puts a restart marker a third of the way in, at a point where the picture expects none.
    restartOutOfPlace[data + dataLength / 3] = 0xff;
    restartOutOfPlace[data + dataLength / 3 + 1] = 0xd3;

    struct Case {
        const char* name;
        Bytes bytes;
        bool looksWhole;
        bool isWhole;
    };
    // The cases show that looksWhole judges only the start and end framing. It accepts a cut
    // picture once an end marker is appended, and a planted marker inside; only isWhole refuses
    // those. Both accept zeros after the end and missing standard tables.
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
    // A solid colour must be caught 95% of the time because it has no magnitude bits to hide a
    // change; the patterned pictures must reach 60%.
    for (const Case& c : {Case{"solid-color", 95}, Case{"smpte", 60}, Case{"snow", 60}, Case{"ball", 60}}) {
        const Bytes whole = encodeJpeg(c.pattern, 320, 240);
        const std::size_t data = entropyDataStart(whole);
        const std::size_t dataLength = whole.size() - 2 - data;
        int found = 0;
        int tried = 0;
        for (std::size_t step = 0; step < 200; ++step) {
            Bytes damaged = whole;
            // 200 positions spread evenly over the data; with 20000 data bytes, step 1 lands 100
            // bytes in.
            const std::size_t at = data + step * dataLength / 200;
            // Flips a different pair of bits at each step: 0x11, 0x22, 0x44 and 0x88 for step % 4
            // from 0 to 3.
            damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ (0x11 << (step % 4)));
            ++tried;
            found += JpegIntegrity::isWhole(damaged.data(), damaged.size()) ? 0 : 1;
        }
        // Multiplying both sides keeps the check in integers: found / tried must be at least the
        // percentage over 100.
        EXPECT_GE(found * 100, tried * c.leastPercentFound)
            << c.pattern << ": found " << found << " of " << tried;
    }
}

TEST(WebcamCapsTest, FormatsAsV4l2srcReportsThem)
{
    gst_init(nullptr, nullptr);
    struct Case {
        const char* name;
        const char* caps;  // as v4l2src (GStreamer 1.22) puts them in its device's caps
        std::size_t count;
        std::vector<VideoFormat> among;
        std::vector<VideoFormat> notAmong;
    };
    // A listed rate is taken exactly, NTSC and fractional rates included. A rate range gives only
    // the common rates inside it, both ends included, so 15 is outside 5 to 10. A stepped size
    // range gives the common sizes that fit within its bounds and steps. A rate range from 0 to
    // the maximum falls back to the common rates and never to 0. Only the image/jpeg entry
    // survives, reported as MJPG.
    const std::vector<Case> cases{
        {"a rate list with NTSC and half rates",
         "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, "
         "pixel-aspect-ratio=(fraction)1/1, "
         "framerate=(fraction){ 30/1, 30000/1001, 15/1, 15/2 }",
         4,
         {{"YUY2", 640, 480, 30, 1}, {"YUY2", 640, 480, 30000, 1001}, {"YUY2", 640, 480, 15, 2}},
         {}},
        {"a fraction range",
         "video/x-raw, format=(string)YUY2, width=(int)1280, height=(int)720, framerate=(fraction)[ 5/1, "
         "10/1 ]",
         2,
         {{"YUY2", 1280, 720, 10, 1}, {"YUY2", 1280, 720, 5, 1}},
         {{"YUY2", 1280, 720, 15, 1}}},
        {"stepped sizes and the any-rate fallback",
         "video/x-raw, format=(string)NV12, width=(int)[ 160, 1920, 16 ], height=(int)[ 120, 1080, 8 ], "
         "framerate=(fraction)[ 0/1, 2147483647/1 ]",
         13 * 10,  // 13 common sizes inside (1600 x 1200 is taller), 10 common rates
         {{"NV12", 1920, 1080, 60, 1}, {"NV12", 640, 480, 1, 1}, {"NV12", 720, 576, 25, 1}},
         {{"NV12", 1600, 1200, 30, 1}, {"NV12", 1920, 1080, 0, 1}}},
        {"H.264, Bayer and DMA-buf entries left out",
         "video/x-h264, stream-format=(string)byte-stream, alignment=(string)au, width=(int)1920, "
         "height=(int)1080, framerate=(fraction)30/1; "
         "video/x-bayer, format=(string)grbg, width=(int)1920, height=(int)1080, framerate=(fraction)30/1; "
         "video/x-raw(memory:DMABuf), format=(string)DMA_DRM, width=(int)1920, height=(int)1080, "
         "framerate=(fraction)30/1; "
         "image/jpeg, width=(int)1920, height=(int)1080, framerate=(fraction){ 30/1, 15/1 }",
         2,
         {{"MJPG", 1920, 1080, 30, 1}, {"MJPG", 1920, 1080, 15, 1}},
         {}},
    };
    for (const Case& c : cases) {
        GstCapsPtr caps(gst_caps_from_string(c.caps));
        ASSERT_NE(caps, nullptr) << c.name;
        // Each caps entry is expanded into separate formats of one size and one rate.
        const auto formats = VideoFormatCaps::expand(caps.get());
        EXPECT_EQ(formats.size(), c.count) << c.name;
        for (const VideoFormat& format : c.among) {
            EXPECT_NE(std::find(formats.begin(), formats.end(), format), formats.end())
                << c.name << ": " << format.describe();
        }
        for (const VideoFormat& format : c.notAmong) {
            EXPECT_EQ(std::find(formats.begin(), formats.end(), format), formats.end())
                << c.name << ": " << format.describe();
        }
    }
}

// One brightness sample, taken a number of milliseconds after the start; nullopt stands for a
// picture that cannot be measured.
struct Reading {
    int atMs;
    std::optional<double> brightness;
};

TEST(ExposureSettlingTest, SettlesWhenTheBrightnessStopsChanging)
{
    const auto steady = [](int fromMs, int toMs, double value) {
        std::vector<Reading> readings;
        // Readings 33 ms apart, about 30 a second.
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
        // Alternates between 100 and 110 on every picture.
        flicker.push_back({ms, (ms / 33) % 2 == 0 ? 100.0 : 110.0});
    }
    struct Case {
        const char* name;
        std::vector<Reading> readings;
        bool settled;
    };
    // Settling needs about half a second (0.4 s is not enough, 0.6 s is) of brightness within a
    // small band; 2.5 apart still counts. That brightness must be above near-black, since 18 still
    // does not count. Once settled it stays settled. An unmeasurable picture settles at once,
    // while no readings at all never settle.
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
        // A fresh instance for each case because it keeps the readings it was given.
        ExposureSettling settling;
        const auto start = ExposureSettling::Clock::time_point{};
        for (const Reading& reading : c.readings) {
            settling.add(reading.brightness, start + std::chrono::milliseconds(reading.atMs));
        }
        EXPECT_EQ(settling.settled(), c.settled) << c.name;
    }
}

// How far the farthest of a grid of pixels of a saved 24-bit BMP is from `colour`, in any channel;
// 256 when the file is no such BMP.
int farthestFrom(const std::string& bmp, const std::array<int, 3>& colour)
{
    const Bytes bytes = testing::readBytes(bmp);
    // Reads a little-endian 32-bit number, as BMP headers store them.
    const auto number = [&](std::size_t at) {
        return static_cast<int>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    // 54 bytes is the 14-byte file header plus the 40-byte information header. The low 16 bits at
    // offset 28 are the bits per pixel.
    if (bytes.size() < 54 || number(28) % 65536 != 24) {
        return 256;
    }
    const int width = number(18);
    // A negative height marks rows stored top-down; for the single-colour pictures compared here
    // the row order does not matter.
    const int height = std::abs(number(22));
    // Each row is padded to a multiple of 4 bytes; a width of 30 takes 90 bytes, padded to 92.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    int farthest = 0;
    // Samples every 8th pixel from 4 in; for 320 × 240 that is 40 × 30 pixels.
    for (int y = 4; y < height; y += 8) {
        for (int x = 4; x < width; x += 8) {
            // Offset 10 holds where the pixel data starts.
            const std::size_t at = static_cast<std::size_t>(number(10)) +
                                   static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * 3;
            // A file too short for its own size counts as no such BMP.
            if (at + 3 > bytes.size()) {
                return 256;
            }
            // Stored blue, green, red.
            for (int c = 0; c < 3; ++c) {
                // Channel c of the RGB colour is stored at byte 2 − c, because the order is blue,
                // green, red.
                farthest = std::max(farthest, std::abs(bytes[at + 2 - static_cast<std::size_t>(c)] -
                                                       colour[static_cast<std::size_t>(c)]));
            }
        }
    }
    return farthest;
}

// A picture of one colour, Y, U and V, in `format` ("YUY2" or "I420") with `colorimetry`.
GstSamplePtr solidYuv(const char* format, const char* colorimetry, int y, int u, int v)
{
    // A 16 × 8 picture; the size is fixed and only the format and colorimetry change.
    const std::string caps = std::string("video/x-raw,format=") + format +
                             ",width=16,height=8,framerate=30/1,colorimetry=" + colorimetry;
    GstCapsPtr parsed(gst_caps_from_string(caps.c_str()));
    GstVideoInfo info;
    // The video info gives the planes, strides and total size for the format.
    EXPECT_TRUE(gst_video_info_from_caps(&info, parsed.get())) << caps;
    GstBufferPtr buffer(gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr));
    GstVideoFrame frame;
    // Mapping it as a frame gives each component's plane, row stride and pixel stride. This lets
    // the same loop fill packed YUY2 and planar I420.
    gst_video_frame_map(&frame, &info, buffer.get(), GST_MAP_WRITE);
    const int values[3] = {y, u, v};
    for (int c = 0; c < 3; ++c) {
        for (int row = 0; row < GST_VIDEO_FRAME_COMP_HEIGHT(&frame, c); ++row) {
            auto* line = static_cast<guint8*>(GST_VIDEO_FRAME_COMP_DATA(&frame, c)) +
                         static_cast<gsize>(row) * GST_VIDEO_FRAME_COMP_STRIDE(&frame, c);
            for (int x = 0; x < GST_VIDEO_FRAME_COMP_WIDTH(&frame, c); ++x) {
                line[x * GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, c)] = static_cast<guint8>(values[c]);
            }
        }
    }
    gst_video_frame_unmap(&frame);
    // The sample carries the caps so that the encoder sees the format and colorimetry.
    return GstSamplePtr(gst_sample_new(buffer.get(), parsed.get(), nullptr, nullptr));
}

TEST(BmpColourTest, CameraColoursComeOutAsBt601SaysForTheirRange)
{
    gst_init(nullptr, nullptr);
    const auto clamp = [](double value) {
        // Rounds, and keeps each channel within 0 to 255.
        return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
    };
    // Raw webcam pictures (YUY2) are limited range (Y 16 to 235) BT.601; jpegdec gives full range
    // (0 to 255), as JPEG's files are.
    const auto limited = [&](int y, int u, int v) {
        // 1.164 stretches the 219 levels of limited-range luma over 255.
        const double luma = 1.164 * (y - 16);
        return std::array<int, 3>{clamp(luma + 1.596 * (v - 128)),
                                  clamp(luma - 0.813 * (v - 128) - 0.391 * (u - 128)),
                                  clamp(luma + 2.018 * (u - 128))};
    };
    const auto full = [&](int y, int u, int v) {
        // The full-range formulas JPEG's files use, with luma taken as it is.
        return std::array<int, 3>{clamp(y + 1.402 * (v - 128)),
                                  clamp(y - 0.344136 * (u - 128) - 0.714136 * (v - 128)),
                                  clamp(y + 1.772 * (u - 128))};
    };
    struct Case {
        const char* format;
        const char* colorimetry;
        int y, u, v;
        bool fullRange;
    };
    // The bt601 YUY2 cases are the limited-range ones and the I420 cases marked fullRange the
    // full-range ones. The mid-tones tell them apart: for Y 200 with neutral colour, limited gives
    // 1.164 × 184 ≈ 214 against 200 for full.
    const Case cases[] = {
        {"YUY2", "bt601", 16, 128, 128, false},   {"YUY2", "bt601", 235, 128, 128, false},
        {"YUY2", "bt601", 126, 128, 128, false},  {"YUY2", "bt601", 81, 90, 240, false},
        {"YUY2", "bt601", 145, 54, 34, false},    {"YUY2", "bt601", 41, 240, 110, false},
        {"YUY2", "bt601", 200, 128, 128, false},  {"YUY2", "bt601", 100, 150, 100, false},
        {"I420", "1:4:0:0", 0, 128, 128, true},   {"I420", "1:4:0:0", 255, 128, 128, true},
        {"I420", "1:4:0:0", 128, 128, 128, true}, {"I420", "1:4:0:0", 76, 85, 255, true},
        {"I420", "1:4:0:0", 150, 44, 21, true},   {"I420", "1:4:0:0", 29, 255, 107, true},
        {"I420", "1:4:0:0", 200, 128, 128, true}, {"I420", "1:4:0:0", 100, 150, 100, true},
    };
    testing::TemporaryFolder folder;
    SampleBmpEncoder encoder;
    for (const Case& c : cases) {
        // The same file is written again for each case.
        const std::string path = (folder.path() / "colour.bmp").string();
        GstSamplePtr sample = solidYuv(c.format, c.colorimetry, c.y, c.u, c.v);
        encoder.write(sample.get(), path);
        const auto expected = c.fullRange ? full(c.y, c.u, c.v) : limited(c.y, c.u, c.v);
        // GStreamer's converter is a few levels off at saturated colours (green 250 for 255); a range
        // taken for the other is 8 or more off for the mid-tones here.
        EXPECT_LE(farthestFrom(path, expected), 6)
            << c.format << " " << c.colorimetry << " Y " << c.y << " U " << c.u << " V " << c.v << ": "
            << testing::bmpPixel(path, 4, 4)[0] << "," << testing::bmpPixel(path, 4, 4)[1] << ","
            << testing::bmpPixel(path, 4, 4)[2] << " for " << expected[0] << "," << expected[1] << ","
            << expected[2];
    }
}

TEST_F(CaptureControlTest, SavesSkipDamagedMotionJpegPictures)
{
    // A solid colour, so any damaged block shows; about one picture in four (2.7 kB each) is damaged.
    testing::FakeCameraDescription camera;
    camera.displayName = "Damaging Camera";
    camera.caps = "image/jpeg,width=320,height=240,framerate=30/1";
    camera.devicePath = "/dev/video0";
    // breakmydata damages bytes of the JPEG stream at random, with a fixed seed so every run
    // damages the same bytes. At 0.0001 per byte and about 2700 bytes a picture, roughly one
    // picture in four is hit.
    camera.launch = "videotestsrc is-live=true pattern=solid-color foreground-color=0xff2080c0 ! "
                    "video/x-raw,width=320,height=240,framerate=30/1 ! jpegenc ! "
                    "breakmydata probability=0.0001 seed=12345";
    // A single camera whose source is the fake device described above.
    auto control = makeControl({std::make_shared<GstVideoDevice>(testing::makeFakeCameraDevice(camera),
                                                                 "Damaging Camera", nullptr)});
    // image/jpeg caps are reported as MJPG, as in the caps test.
    ASSERT_EQ(control->currentFormat().pixelFormat, "MJPG");
    // The same red, green and blue as the last three bytes of the foreground colour.
    const std::array<int, 3> colour{0x20, 0x80, 0xc0};
    // 25 saves 70 ms apart, about two pictures at 30 a second, so each save is expected to use a
    // newer picture.
    for (int save = 1; save <= 25; ++save) {
        ASSERT_NO_THROW(control->SaveFrameDIB(framePath(save))) << "save " << save;
        // The colour comes back within 14 of each channel through JPEG; a damaged block is far off.
        EXPECT_LE(farthestFrom(framePath(save), colour), 20) << "save " << save;
        std::this_thread::sleep_for(70ms);
    }
}

TEST_F(CaptureControlTest, FirstSavedFrameWaitsForTheExposureToSettle)
{
    // Black for its first 1.5 s, as a UVC camera whose automatic exposure is still opening up.
    auto camera = std::make_shared<ScriptedDevice>("Slow Camera",
                                                   "videotestsrc is-live=true pattern=black name=sensor");
    // The scripted device keeps the source it last made, so the test can reach the sensor element.
    auto control = makeControl({camera});
    ASSERT_EQ(control->DriverCount(), 1);  // waits for the start-up, which made the source
    // Found by the name given in its launch text.
    GstElementPtr sensor(gst_bin_get_by_name(GST_BIN(camera->lastSource()), "sensor"));
    ASSERT_NE(sensor, nullptr);
    // Switches the pattern to white after 1.5 s while the save below blocks this thread.
    std::thread exposure([&sensor] {
        std::this_thread::sleep_for(1500ms);
        g_object_set(sensor.get(), "pattern", 3 /* white */, nullptr);
    });
    // Expected to wait through the black and return only once the white has held.
    control->SaveFrameDIB(framePath(1));
    // The switch has happened by the time the save returns, so joining here does not wait long.
    exposure.join();
    // White after the conversions is 253 or more; black is 255 away.
    EXPECT_LE(farthestFrom(framePath(1), {255, 255, 255}), 8)
        << "the first saved frame is the settled picture, not a black one";
}

TEST(PhysicalCameraTest, NodesOfOneUsbCameraShareIt)
{
    struct Case {
        const char* first;
        const char* second;
        bool same;
    };
    const Case cases[] = {
        {"serial:Chicony_Integrated_Camera#1.0", "serial:Chicony_Integrated_Camera#1.2", true},
        {"serial:Chicony_Integrated_Camera#1.0", "serial:HD_Webcam_0001#1.0", false},
        {"serial:HD_Webcam_0001", "serial:HD_Webcam_0001#1.0", true},
        {"bus:usb-0000:00:14.0-6#Integrated C", "bus:usb-0000:00:14.0-6#Integrated I", true},
        {"bus:usb-0000:00:14.0-6#Integrated C", "bus:usb-0000:00:14.0-7#Integrated C", false},
        {"path:pci-0000:00:14.0-usb-0:6:1.0", "path:pci-0000:00:14.0-usb-0:6:1.2", true},
        {"path:pci-0000:00:14.0-usb-0:6:1.0", "path:pci-0000:00:14.0-usb-0:7:1.0", false},
        {"path:pci-0000:00:14.0-usb-0:6", "path:pci-0000:00:14.0-usb-0:7", false},
        {"name:Test Pattern", "name:Studio Camera", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PhysicalCamera::of(c.first) == PhysicalCamera::of(c.second), c.same)
            << c.first << " / " << c.second;
    }
}

// One node of a USB camera (its identity as DeviceIdentity makes it from udev's serial and USB
// interface) that, when `busy`, fails to start as v4l2src does while another program holds it.
class CameraNode : public CaptureDevice {
public:
    CameraNode(std::string name, std::string identity, bool busy)
        : name_(std::move(name)), identity_(std::move(identity)), busy_(busy)
    {
    }
    std::string displayName() const override { return name_; }
    std::string location() const override { return "usb"; }
    std::vector<VideoFormat> formats() const override { return {{"I420", 320, 240, 30, 1}}; }
    // A live test source. When the node is busy, a probe on its output pad fails it on its first
    // buffer.
    GstElementPtr createSource(const VideoFormat&) override
    {
        GstElementPtr source = adoptGstObject(gst_element_factory_make("videotestsrc", nullptr));
        g_object_set(source.get(), "is-live", TRUE, nullptr);
        if (busy_) {
            GstPadPtr pad(gst_element_get_static_pad(source.get(), "src"));
            // The probe runs on every buffer the pad pushes.
            gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, postBusy, nullptr, nullptr);
        }
        return source;
    }
    // The node has no device controls.
    std::unique_ptr<DeviceControlSet> controls(GstElement*) override { return nullptr; }
    // A single picture is enough for the node to count as settled.
    int settleFrames() const override { return 1; }
    std::string identity() const override { return identity_; }

private:
    // Posts a resource-busy error from the source element, with v4l2src's message and debug text.
    // It then drops the buffer so that no picture ever reaches the pipeline.
    static GstPadProbeReturn postBusy(GstPad* pad, GstPadProbeInfo*, gpointer)
    {
        GstElementPtr element(gst_pad_get_parent_element(pad));
        const GErrorPtr error(
            g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_BUSY, "Device '/dev/video0' is busy"));
        gst_element_post_message(element.get(),
                                 gst_message_new_error(GST_OBJECT(element.get()), error.get(),
                                                       "Call to S_FMT failed for YUYV @ 640x480: Device or "
                                                       "resource busy"));
        return GST_PAD_PROBE_DROP;
    }

    std::string name_;
    std::string identity_;
    bool busy_;
};

TEST_F(CaptureControlTest, ABusyCameraIsToldAndItsOtherNodeNotUsedInstead)
{
    struct Case {
        const char* name;
        bool otherCamera;
        int connected;  // -1: none
    };
    // With a third camera the connection goes to index 2, the other camera, not to index 1, the IR
    // node of the busy one. Without it nothing is connected (−1).
    for (const Case& c : {Case{"with another camera", true, 2}, Case{"without", false, -1}}) {
        std::vector<std::shared_ptr<CaptureDevice>> devices{
            std::make_shared<CameraNode>("Integrated Camera", "serial:Chicony_Integrated_Camera#1.0", true),
            std::make_shared<CameraNode>("Integrated IR Camera", "serial:Chicony_Integrated_Camera#1.2",
                                         false)};
        if (c.otherCamera) {
            devices.push_back(std::make_shared<CameraNode>("HD Webcam", "serial:HD_Webcam_0001#1.0", false));
        }
        // Events are cleared for each case so that the error checked is this case's.
        events = RecordingEvents();
        auto control = makeControl(devices);
        EXPECT_EQ(control->DriverIndex(), c.connected) << c.name;
        // Told from the event loop, once the window listens.
        ASSERT_TRUE(testing::pumpMainContextUntil([&] { return !events.errors.empty(); }, 5s)) << c.name;
        // The error names the busy node, not the node that was skipped.
        EXPECT_NE(
            events.errors.front().text.find("The camera Integrated Camera is in use by another program"),
            std::string::npos)
            << c.name << ": " << events.errors.front().text;
        // With nothing connected, the information text says so too.
        if (c.connected < 0) {
            EXPECT_NE(control->InfoText().find("is in use by another program"), std::string::npos)
                << control->InfoText();
        }
    }
}

}  // namespace
}  // namespace quintarn

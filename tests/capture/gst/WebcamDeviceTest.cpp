// What a webcam's device gives: the formats of its caps, the colours of its saved pictures, its
// nodes as one camera, and a camera held by another program at start-up.
#include "CaptureControlFixture.h"
#include "capture/DefaultVideoFormat.h"
#include "capture/gst/PhysicalCamera.h"
#include "capture/gst/SampleBmpEncoder.h"
#include "capture/gst/VideoFormatCaps.h"

#include <cmath>
#include <gst/video/video.h>

namespace quintarn {
namespace {

TEST(WebcamCapsTest, FormatsAndDefaultAsV4l2srcReportsThem)
{
    gst_init(nullptr, nullptr);
    struct Case {
        const char* name;
        const char* caps;  // as v4l2src (GStreamer 1.22) puts them in its device's caps
        std::size_t count;
        std::vector<VideoFormat> among;
        std::vector<VideoFormat> notAmong;
        VideoFormat chosen;  // the default: largest size at 15 fps or more, at the lowest such rate
    };
    // Ranges and lists of sizes and rates are expanded into single formats. Rates 0/1, H.264,
    // Bayer and DMA-buf structures are dropped, and image/jpeg becomes "MJPG". For the default, a
    // larger size beats a higher rate. Among rates of 15 fps or more the lowest wins, so in the
    // first case 15/1 beats 30/1 and 15/2 is too slow. Without any such rate the fastest rate is
    // taken, and at an equal size and rate raw is preferred to Motion-JPEG.
    const std::vector<Case> cases{
        {"a rate list with NTSC and half rates",
         "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, "
         "pixel-aspect-ratio=(fraction)1/1, "
         "framerate=(fraction){ 30/1, 30000/1001, 15/1, 15/2 }",
         4,
         {{"YUY2", 640, 480, 30, 1}, {"YUY2", 640, 480, 30000, 1001}, {"YUY2", 640, 480, 15, 2}},
         {},
         {"YUY2", 640, 480, 15, 1}},
        {"a fraction range",
         "video/x-raw, format=(string)YUY2, width=(int)1280, height=(int)720, framerate=(fraction)[ 5/1, "
         "10/1 ]",
         2,
         {{"YUY2", 1280, 720, 10, 1}, {"YUY2", 1280, 720, 5, 1}},
         {{"YUY2", 1280, 720, 15, 1}},
         {"YUY2", 1280, 720, 10, 1}},  // nothing at 15 fps: the fastest
        {"stepped sizes and the any-rate fallback",
         "video/x-raw, format=(string)NV12, width=(int)[ 160, 1920, 16 ], height=(int)[ 120, 1080, 8 ], "
         "framerate=(fraction)[ 0/1, 2147483647/1 ]",
         13 * 10,  // 13 common sizes inside (1600 x 1200 is taller), 10 common rates
         {{"NV12", 1920, 1080, 60, 1}, {"NV12", 640, 480, 1, 1}, {"NV12", 720, 576, 25, 1}},
         {{"NV12", 1600, 1200, 30, 1}, {"NV12", 1920, 1080, 0, 1}},
         {"NV12", 1920, 1080, 15, 1}},
        {"H.264, Bayer and DMA-buf entries left out",
         "video/x-h264, stream-format=(string)byte-stream, alignment=(string)au, width=(int)1920, "
         "height=(int)1080, framerate=(fraction)30/1; "
         "video/x-bayer, format=(string)grbg, width=(int)1920, height=(int)1080, framerate=(fraction)30/1; "
         "video/x-raw(memory:DMABuf), format=(string)DMA_DRM, width=(int)1920, height=(int)1080, "
         "framerate=(fraction)30/1; "
         "image/jpeg, width=(int)1920, height=(int)1080, framerate=(fraction){ 30/1, 15/1 }",
         2,
         {{"MJPG", 1920, 1080, 30, 1}, {"MJPG", 1920, 1080, 15, 1}},
         {},
         {"MJPG", 1920, 1080, 15, 1}},
        {"a common 1080p webcam: raw 640 x 480, Motion-JPEG 1920 x 1080",
         "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, framerate=(fraction)30/1; "
         "image/jpeg, width=(int)1920, height=(int)1080, framerate=(fraction)30/1",
         2,
         {},
         {},
         {"MJPG", 1920, 1080, 30, 1}},
        {"raw wins at equal size and rate",
         "image/jpeg, width=(int)1280, height=(int)720, framerate=(fraction){ 30/1, 15/1 }; "
         "video/x-raw, format=(string)YUY2, width=(int)1280, height=(int)720, framerate=(fraction){ 30/1, "
         "15/1 }",
         4,
         {},
         {},
         {"YUY2", 1280, 720, 15, 1}},
    };
    for (const Case& c : cases) {
        // The caps text must parse, or the case's checks below would be meaningless.
        GstCapsPtr caps(gst_caps_from_string(c.caps));
        ASSERT_NE(caps, nullptr) << c.name;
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
        // The default is chosen from the expanded list only, not from the caps.
        const VideoFormat chosen = DefaultVideoFormat::among(formats);
        EXPECT_EQ(chosen, c.chosen) << c.name << ": " << chosen.describe();
    }
}

// A picture of one colour, Y, U and V, in `format` ("YUY2" or "I420") with `colorimetry`.
GstSamplePtr solidYuv(const char* format, const char* colorimetry, int y, int u, int v)
{
    // A 16 x 8 picture is small enough to build quickly. The colorimetry in the caps is what the
    // encoder uses to pick the range and matrix.
    const std::string caps = std::string("video/x-raw,format=") + format +
                             ",width=16,height=8,framerate=30/1,colorimetry=" + colorimetry;
    GstCapsPtr parsed(gst_caps_from_string(caps.c_str()));
    GstVideoInfo info;
    EXPECT_TRUE(gst_video_info_from_caps(&info, parsed.get())) << caps;
    GstBufferPtr buffer(gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr));
    GstVideoFrame frame;
    // The mapped frame gives each component's offset, stride and pixel stride. The same loop
    // therefore fills packed YUY2, where a Y sample sits every 2 bytes and U and V every 4, and
    // planar I420, with its half-size chroma planes.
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
    // The caps travel inside the sample, so the encoder sees the colorimetry of each case.
    return GstSamplePtr(gst_sample_new(buffer.get(), parsed.get(), nullptr, nullptr));
}

TEST(BmpColourTest, CameraColoursComeOutAsBt601SaysForTheirRange)
{
    gst_init(nullptr, nullptr);
    // Rounds to the nearest level and keeps it within 0 to 255, as an 8-bit pixel would be.
    const auto clamp = [](double value) {
        return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
    };
    // Raw webcam pictures (YUY2) are limited range (Y 16 to 235) BT.601; jpegdec gives full range
    // (0 to 255), as JPEG's files are.
    const auto limited = [&](int y, int u, int v) {
        const double luma = 1.164 * (y - 16);
        return std::array<int, 3>{clamp(luma + 1.596 * (v - 128)),
                                  clamp(luma - 0.813 * (v - 128) - 0.391 * (u - 128)),
                                  clamp(luma + 2.018 * (u - 128))};
    };
    // Full range leaves Y as it is when U and V are 128, so Y 128 gives grey 128, 128, 128.
    const auto full = [&](int y, int u, int v) {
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
    // Each format is tried at black, white, grey, saturated colours and mid-tones. The YUY2 cases
    // are limited range through "bt601", and the I420 cases are marked full range by their
    // colorimetry string.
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
        // Each case overwrites the same file, since only the latest picture is measured.
        const std::string path = (folder.path() / "colour.bmp").string();
        GstSamplePtr sample = solidYuv(c.format, c.colorimetry, c.y, c.u, c.v);
        encoder.write(sample.get(), path);
        const auto expected = c.fullRange ? full(c.y, c.u, c.v) : limited(c.y, c.u, c.v);
        // GStreamer's converter is a few levels off at saturated colours (green 250 for 255); a range
        // taken for the other is 8 or more off for the mid-tones here.
        EXPECT_LE(testing::bmpFarthestFrom(path, expected), 6)
            << c.format << " " << c.colorimetry << " Y " << c.y << " U " << c.u << " V " << c.v << ": "
            << testing::bmpPixel(path, 4, 4)[0] << "," << testing::bmpPixel(path, 4, 4)[1] << ","
            << testing::bmpPixel(path, 4, 4)[2] << " for " << expected[0] << "," << expected[1] << ","
            << expected[2];
    }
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
        // Two identities must compare equal only when they are nodes of one device, as each case
        // requires. With a serial or bus key, what follows '#' may differ, and a serial without
        // '#' matches one with it. With a path key, a different USB interface (":1.0" and ":1.2")
        // still matches, but a different port does not. Different names never match.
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
    // A live videotestsrc stands in for v4l2src. When busy_ is set, a buffer probe on its src pad
    // turns each buffer into a busy error, so no picture ever arrives.
    GstElementPtr createSource(const VideoFormat&) override
    {
        GstElementPtr source = adoptGstObject(gst_element_factory_make("videotestsrc", nullptr));
        g_object_set(source.get(), "is-live", TRUE, nullptr);
        if (busy_) {
            GstPadPtr pad(gst_element_get_static_pad(source.get(), "src"));
            gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, postBusy, nullptr, nullptr);
        }
        return source;
    }
    // No control set, so this device has no settings dialog.
    std::unique_ptr<DeviceControlSet> controls(GstElement*) override { return nullptr; }
    int settleFrames() const override { return 1; }
    // This string is what groups nodes into one camera; see the PhysicalCamera cases above.
    std::string identity() const override { return identity_; }

private:
    // Posts the resource-busy error with v4l2src's kind of debug text for each buffer reaching the
    // pad, then drops the buffer, so the pipeline fails the way a held camera does.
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
    // The busy node and the idle infrared node share one camera identity. The control must not
    // fall back to the infrared node, index 1. With a third, separate camera it connects to index
    // 2; without one it connects to nothing.
    for (const Case& c : {Case{"with another camera", true, 2}, Case{"without", false, -1}}) {
        std::vector<std::shared_ptr<CaptureDevice>> devices{
            std::make_shared<CameraNode>("Integrated Camera", "serial:Chicony_Integrated_Camera#1.0", true),
            std::make_shared<CameraNode>("Integrated IR Camera", "serial:Chicony_Integrated_Camera#1.2",
                                         false)};
        if (c.otherCamera) {
            devices.push_back(std::make_shared<CameraNode>("HD Webcam", "serial:HD_Webcam_0001#1.0", false));
        }
        // The fixture's recorder is reset so the errors of the first case do not satisfy the wait
        // in the second.
        events = RecordingEvents();
        auto control = makeControl(devices);
        EXPECT_EQ(control->DriverIndex(), c.connected) << c.name;
        // Told from the event loop, once the window listens.
        ASSERT_TRUE(testing::pumpMainContextUntil([&] { return !events.errors.empty(); }, 5s)) << c.name;
        EXPECT_NE(
            events.errors.front().text.find("The camera Integrated Camera is in use by another program"),
            std::string::npos)
            << c.name << ": " << events.errors.front().text;
        // With no camera connected, the status text itself must say the camera is in use.
        if (c.connected < 0) {
            EXPECT_NE(control->InfoText().find("is in use by another program"), std::string::npos)
                << control->InfoText();
        }
    }
}

}  // namespace
}  // namespace quintarn

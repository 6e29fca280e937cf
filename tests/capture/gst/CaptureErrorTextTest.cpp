// GStreamer's errors about a camera in plain words, from synthetic messages shaped like those
// v4l2src (GStreamer 1.22) posts.
#include "capture/gst/CaptureErrorText.h"

#include "capture/gst/GstPointers.h"

#include <gtest/gtest.h>

namespace quintarn {
namespace {

TEST(CaptureErrorTextTest, SaysWhatHappenedThenGStreamersText)
{
    gst_init(nullptr, nullptr);
    struct Case {
        GQuark domain;
        int code;
        const char* message;
        const char* debug;
        const char* expected;
        bool onUsb = true;  // a USB webcam's, unless said
    };
    const Case cases[] = {
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "Could not read from resource.",
         "poll error 1: No such device (19)",
         "The camera HD Webcam was disconnected (Could not read from resource. poll error 1: No such device "
         "(19))"},
        // A read error without ENODEV: the camera is still there (vivid's fatal streaming error).
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "Could not read from resource.", "",
         "The camera HD Webcam failed while sending pictures (Could not read from resource.)"},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "Could not read from resource.",
         "poll error 1: Input/output error (5)",
         "The camera HD Webcam failed while sending pictures (Could not read from resource.)", false},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, "Internal data stream error.",
         "streaming stopped, reason error (-5)",
         "The camera HD Webcam stopped sending pictures (Internal data stream error.)"},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_BUSY, "Device '/dev/video0' is busy",
         "Call to S_FMT failed for YUYV @ 640x480: Device or resource busy",
         "The camera HD Webcam is in use by another program (a browser or a video call?): close it there, "
         "then choose the camera again (Device '/dev/video0' is busy)"},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_READ_WRITE,
         "Could not open device '/dev/video0' for reading and writing.", "system error: Permission denied",
         "This user may not open the camera HD Webcam: permission denied (on most systems a member of the "
         "group \"video\" may) (Could not open device '/dev/video0' for reading and writing. system error: "
         "Permission denied)"},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_SETTINGS, "Failed to allocate required memory.",
         "Buffer pool activation failed",
         "The camera HD Webcam cannot send this picture size at this rate over its USB connection: choose a "
         "smaller size or a lower rate, or plug the camera into another USB port (Failed to allocate "
         "required memory.)"},
        // The same refusal of a camera on another bus (STREAMON or REQBUFS refused): no USB hint.
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_SETTINGS, "Failed to allocate required memory.",
         "Buffer pool activation failed",
         "The camera HD Webcam could not start sending pictures at this size and rate: choose a smaller size "
         "or a lower rate (Failed to allocate required memory.)",
         false},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NO_SPACE_LEFT, "No space left on device", "",
         "The camera HD Webcam could not start sending pictures at this size and rate: choose a smaller size "
         "or a lower rate (No space left on device)",
         false},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_SETTINGS, "Device '/dev/video0' cannot capture at 1920x1080",
         "", "The camera HD Webcam refused its settings (Device '/dev/video0' cannot capture at 1920x1080)"},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, "Internal data stream error.",
         "streaming stopped, reason not-negotiated (-4)",
         "The camera HD Webcam refused the picture format (Internal data stream error. streaming stopped, "
         "reason not-negotiated (-4))"},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "Could not decode stream.", "",
         "The pictures from the camera HD Webcam cannot be decoded (Could not decode stream.)"},
        {GST_CORE_ERROR, GST_CORE_ERROR_PAD, "Internal GStreamer error: pad problem.", "",
         "The camera HD Webcam reported an error (Internal GStreamer error: pad problem.)"},
    };
    for (const Case& c : cases) {
        GstElementPtr source = adoptGstObject(gst_element_factory_make("fakesrc", nullptr));
        const GErrorPtr error(g_error_new_literal(c.domain, c.code, c.message));
        GstMessagePtr message(gst_message_new_error(GST_OBJECT(source.get()), error.get(), c.debug));
        EXPECT_EQ(CaptureErrorText::describe(message.get(), "HD Webcam", c.onUsb), c.expected) << c.message;
    }
}

}  // namespace
}  // namespace quintarn

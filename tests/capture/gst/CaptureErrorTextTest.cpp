// GStreamer's errors about a camera in plain words, from synthetic messages shaped like those
// v4l2src (GStreamer 1.22) posts.
#include "capture/gst/CaptureErrorText.h"

#include "capture/gst/GstPointers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace quintarn {
namespace {

// The expected sentence depends on the GError domain and code, on the debug text and on the USB
// flag, and GStreamer's own message is appended in parentheses. For example, RESOURCE_ERROR/READ
// whose debug text has "No such device (19)" reads "was disconnected", while the same code with an
// empty debug text or "Input/output error (5)" reads "failed while sending pictures".
TEST(CaptureErrorTextTest, SaysWhatHappenedThenGStreamersText)
{
    // GStreamer must be initialised before the error quarks, the fakesrc factory and the message
    // constructors below are used.
    gst_init(nullptr, nullptr);
    // One row per message: domain and code build the GError, message is GStreamer's text for the
    // user, debug is the message's debug string, and expected is the whole sentence describe must
    // return.
    struct Case {
        GQuark domain;
        int code;
        const char* message;
        const char* debug;
        const char* expected;
        // Passed as describe's third argument: rows with false show the wording for a camera that
        // is not on USB.
        bool onUsb = true;  // a USB webcam's, unless said
    };
    // Pairs of rows differ in one input only. STREAM_ERROR_FAILED splits on "reason error" against
    // "reason not-negotiated". RESOURCE_ERROR_SETTINGS splits on "Buffer pool activation failed"
    // and on onUsb. NO_SPACE_LEFT off USB reads like the buffer pool refusal off USB. A CORE pad
    // error falls through to the generic "reported an error".
    const Case cases[] = {
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "Could not read from resource.",
         "poll error 1: No such device (19)",
         "The camera HD Webcam was disconnected (Could not read from resource.)"},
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
         "group \"video\" may) (Could not open device '/dev/video0' for reading and writing.)"},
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
         "The camera HD Webcam refused the picture format (Internal data stream error.)"},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "Could not decode stream.", "",
         "The pictures from the camera HD Webcam cannot be decoded (Could not decode stream.)"},
        {GST_CORE_ERROR, GST_CORE_ERROR_PAD, "Internal GStreamer error: pad problem.", "",
         "The camera HD Webcam reported an error (Internal GStreamer error: pad problem.)"},
    };
    // Each row gets a fresh fakesrc because gst_message_new_error needs a GstObject as the
    // message's source; the element is never linked or started.
    for (const Case& c : cases) {
        GstElementPtr source = adoptGstObject(gst_element_factory_make("fakesrc", nullptr));
        // The GError and the message are built exactly as an element would post them, so describe
        // sees only what a real bus message carries.
        const GErrorPtr error(g_error_new_literal(c.domain, c.code, c.message));
        GstMessagePtr message(gst_message_new_error(GST_OBJECT(source.get()), error.get(), c.debug));
        // Several rows share GStreamer's message, so the streamed text only narrows down which row
        // failed.
        EXPECT_EQ(CaptureErrorText::describe(message.get(), "HD Webcam", c.onUsb), c.expected) << c.message;
    }
}

// The debug text of a real ERROR message names GStreamer's source files and lines, the element's
// path in the pipeline and the system call: none of it reaches a box or the status line, where
// the user reads plain words and GStreamer's message only.
TEST(CaptureErrorTextTest, UserTextsCarryNoDebugText)
{
    // Initialised again because each test may run alone under a filter.
    gst_init(nullptr, nullptr);
    struct Case {
        GQuark domain;
        int code;
        const char* message;
        const char* debug;
        const char* expected;
    };
    // Each debug string has the real layout: source file and line, function, the element's path, a
    // newline, and then the system detail. Classification must still find "No such device (19)" or
    // "reason not-negotiated" after that prefix.
    const Case cases[] = {
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "Could not read from resource.",
         "../tests/fakecam/FakeCameraSource.cpp(55): passPicturesOfLiveCamera (): "
         "/GstPipeline:pipeline5/GstBin:camera/GstV4l2Src:v4l2src3:\npoll error 1: No such device (19)",
         "The camera USB Camera was disconnected (Could not read from resource.)"},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_READ_WRITE,
         "Could not open device '/dev/video2' for reading and writing.",
         "../sys/v4l2/v4l2_calls.c(637): gst_v4l2_open (): /GstPipeline:pipeline0/GstV4l2Src:v4l2src0:\n"
         "system error: Permission denied",
         "This user may not open the camera USB Camera: permission denied (on most systems a member of the "
         "group \"video\" may) (Could not open device '/dev/video2' for reading and writing.)"},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_BUSY, "Device '/dev/video2' is busy",
         "../sys/v4l2/gstv4l2object.c(4344): gst_v4l2_object_set_format_full (): "
         "/GstPipeline:pipeline1/GstV4l2Src:v4l2src1:\nCall to S_FMT failed for YUYV @ 640x480: Device or "
         "resource busy",
         "The camera USB Camera is in use by another program (a browser or a video call?): close it there, "
         "then choose the camera again (Device '/dev/video2' is busy)"},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_SETTINGS, "Failed to allocate required memory.",
         "../sys/v4l2/gstv4l2src.c(950): gst_v4l2src_decide_allocation (): "
         "/GstPipeline:pipeline2/GstV4l2Src:v4l2src2:\nBuffer pool activation failed",
         "The camera USB Camera cannot send this picture size at this rate over its USB connection: choose a "
         "smaller size or a lower rate, or plug the camera into another USB port (Failed to allocate "
         "required memory.)"},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, "Internal data stream error.",
         "../libs/gst/base/gstbasesrc.c(3132): gst_base_src_loop (): "
         "/GstPipeline:pipeline3/GstV4l2Src:v4l2src3:\nstreaming stopped, reason not-negotiated (-4)",
         "The camera USB Camera refused the picture format (Internal data stream error.)"},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, "Internal data stream error.",
         "../libs/gst/base/gstbasesrc.c(3132): gst_base_src_loop (): "
         "/GstPipeline:pipeline4/GstV4l2Src:v4l2src4:\nstreaming stopped, reason error (-5)",
         "The camera USB Camera stopped sending pictures (Internal data stream error.)"},
        {GST_CORE_ERROR, GST_CORE_ERROR_PAD, "Internal GStreamer error: pad problem.",
         "../gst/gstpad.c(4500): gst_pad_push_data (): /GstPipeline:pipeline6/GstTee:tee0",
         "The camera USB Camera reported an error (Internal GStreamer error: pad problem.)"},
    };
    for (const Case& c : cases) {
        GstElementPtr source = adoptGstObject(gst_element_factory_make("fakesrc", nullptr));
        const GErrorPtr error(g_error_new_literal(c.domain, c.code, c.message));
        GstMessagePtr message(gst_message_new_error(GST_OBJECT(source.get()), error.get(), c.debug));
        // onUsb is true here, so the buffer pool refusal gets the hint about another USB port.
        const std::string text = CaptureErrorText::describe(message.get(), "USB Camera", true);
        EXPECT_EQ(text, c.expected) << c.message;
        // Each mark occurs only in debug text: the file-and-line suffixes, the pipeline path, the
        // "(): " after a function name, and the poll and system error prefixes. Finding any of
        // them in the user text means debug text leaked into it.
        for (const char* debugMark :
             {".c(", ".cpp(", "/GstPipeline:", "(): ", "poll error", "system error"}) {
            EXPECT_EQ(text.find(debugMark), std::string::npos) << debugMark << " in: " << text;
        }
        // The debug text is kept for standard error, on one line naming the device.
        std::string oneLine = c.debug;
        // Newlines become spaces so the note stays on one line. For example, "...v4l2src3:\npoll
        // error 1: ..." becomes "...v4l2src3: poll error 1: ...". The last row has no newline and
        // is compared unchanged.
        std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
        // Unlike describe, debugNote keeps the whole debug text, file paths included, behind a
        // prefix that names the device.
        EXPECT_EQ(CaptureErrorText::debugNote(message.get(), "USB Camera"),
                  "GStreamer's debug text of the error of USB Camera: " + oneLine);
    }
}

}  // namespace
}  // namespace quintarn

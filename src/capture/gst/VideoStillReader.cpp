/*
 * Decodes the first video frame of a file into a tightly packed RGB still that fits a given box.
 * It prerolls a playbin paused, with a fakesink that keeps its last sample, then waits on the bus
 * for the preroll to finish or for an error. It then asks playbin to convert that sample to RGB at
 * the scaled size and copies the rows out. Any failure along the way yields no still rather than
 * an exception.
 */
#include "capture/gst/VideoStillReader.h"

#include "capture/gst/GstPointers.h"
#include "capture/gst/MappedVideoFrame.h"

#include <algorithm>
#include <cstring>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <memory>

namespace quintarn {

namespace {

// A pipeline that is stopped before it is released.
struct PipelineStop {
    void operator()(GstElement* pipeline) const
    {
        // The pipeline is set to NULL first, so that its elements release their resources before
        // the last reference goes.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};
using PipelinePtr = std::unique_ptr<GstElement, PipelineStop>;

// playbin's flag for the video stream alone: no audio, no subtitles.
constexpr guint kPlayVideoOnly = 0x1;

// Reads only the first caps structure; it fails when the width or height is missing or not
// positive.
bool sampleSize(GstSample* sample, int& width, int& height)
{
    const GstCaps* caps = gst_sample_get_caps(sample);
    const GstStructure* structure = caps != nullptr ? gst_caps_get_structure(caps, 0) : nullptr;
    return structure != nullptr && gst_structure_get_int(structure, "width", &width) &&
           gst_structure_get_int(structure, "height", &height) && width > 0 && height > 0;
}

}  // namespace

std::optional<VideoStill> VideoStillReader::firstFrame(const std::string& path, int maxWidthPixels,
                                                       int maxHeightPixels, int timeoutMs)
{
    // A box smaller than one pixel, or a GStreamer that cannot be initialised, gives no still.
    if (maxWidthPixels < 1 || maxHeightPixels < 1 || !gst_init_check(nullptr, nullptr, nullptr)) {
        return std::nullopt;
    }
    GError* rawError = nullptr;
    const GCharPtr uri(gst_filename_to_uri(path.c_str(), &rawError));
    // The error is wrapped only so that it is freed; a null uri is enough to give up.
    const GErrorPtr error(rawError);
    if (!uri) {
        return std::nullopt;
    }
    PipelinePtr player(gst_element_factory_make("playbin", nullptr));
    GstElement* videoSink = gst_element_factory_make("fakesink", nullptr);
    if (!player || videoSink == nullptr) {
        if (videoSink != nullptr) {
            // Sinking and then dropping the floating reference frees a sink that no pipeline took.
            gst_object_unref(gst_object_ref_sink(videoSink));
        }
        return std::nullopt;
    }
    // The fake sink keeps the last frame it received, which convert-sample hands out.
    g_object_set(videoSink, "sync", FALSE, "enable-last-sample", TRUE, nullptr);
    // playbin now holds the sink, so the sink is not released separately afterwards.
    g_object_set(player.get(), "uri", uri.get(), "video-sink", videoSink, "flags", kPlayVideoOnly, nullptr);

    // Paused, the pipeline prerolls: the first frame reaches the sink and stays there.
    if (gst_element_set_state(player.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        return std::nullopt;
    }
    const GstBusPtr bus(gst_element_get_bus(player.get()));
    // timeoutMs is scaled to nanoseconds. The wait ends at the first ASYNC_DONE or ERROR, or with
    // no message on timeout.
    const GstMessagePtr outcome(
        gst_bus_timed_pop_filtered(bus.get(), static_cast<GstClockTime>(timeoutMs) * GST_MSECOND,
                                   static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR)));
    // An error or a timeout gives no still, and the player's deleter stops the pipeline on the way
    // out.
    if (!outcome || GST_MESSAGE_TYPE(outcome.get()) != GST_MESSAGE_ASYNC_DONE) {
        return std::nullopt;
    }

    GstSample* rawSample = nullptr;
    // playbin's "sample" is the sink's last sample, which exists only because enable-last-sample
    // is on.
    g_object_get(player.get(), "sample", &rawSample, nullptr);
    const GstSamplePtr original(rawSample);
    int sourceWidth = 0;
    int sourceHeight = 0;
    if (!original || !sampleSize(original.get(), sourceWidth, sourceHeight)) {
        return std::nullopt;
    }
    // The scale never exceeds 1, so small videos are not enlarged. A 1920×1080 video in a 320×240
    // box gives min(1, 0.1667, 0.2222) = 0.1667, and so 320×180.
    const double scale = std::min({1.0, static_cast<double>(maxWidthPixels) / sourceWidth,
                                   static_cast<double>(maxHeightPixels) / sourceHeight});
    // Adding 0.5 rounds to the nearest pixel, and each side is kept at least 1 pixel.
    const int width = std::max(1, static_cast<int>(sourceWidth * scale + 0.5));
    const int height = std::max(1, static_cast<int>(sourceHeight * scale + 0.5));

    const GstCapsPtr rgbCaps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGB", "width",
                                                 G_TYPE_INT, width, "height", G_TYPE_INT, height,
                                                 "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr));
    GstSample* rawConverted = nullptr;
    g_signal_emit_by_name(player.get(), "convert-sample", rgbCaps.get(), &rawConverted);
    const GstSamplePtr converted(rawConverted);
    GstVideoInfo info;
    GstBuffer* buffer = converted ? gst_sample_get_buffer(converted.get()) : nullptr;
    // The converted size must match the request, because the copy below relies on width and
    // height.
    if (buffer == nullptr || !gst_video_info_from_caps(&info, gst_sample_get_caps(converted.get())) ||
        GST_VIDEO_INFO_WIDTH(&info) != width || GST_VIDEO_INFO_HEIGHT(&info) != height) {
        return std::nullopt;
    }
    const MappedVideoFrame frame(&info, buffer, GST_MAP_READ);
    if (!frame.mapped()) {
        return std::nullopt;
    }
    VideoStill still;
    still.widthPixels = width;
    still.heightPixels = height;
    // The still is packed at 3 bytes a pixel (960 bytes a row at width 320). The frame's stride
    // may include padding, so the copy goes row by row.
    const auto rowBytes = static_cast<std::size_t>(width) * 3;
    still.rgb.resize(rowBytes * static_cast<std::size_t>(height));
    const auto* source = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(frame.frame(), 0));
    const auto stride = static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(frame.frame(), 0));
    for (int row = 0; row < height; ++row) {
        std::memcpy(still.rgb.data() + row * rowBytes, source + row * stride, rowBytes);
    }
    return still;
}

}  // namespace quintarn

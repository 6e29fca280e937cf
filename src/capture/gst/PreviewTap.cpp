#include "capture/gst/PreviewTap.h"

#include "capture/gst/MappedVideoFrame.h"
#include "capture/gst/PipelineElements.h"

#include <span>

namespace quintarn {

PreviewTap::PreviewTap(bool enabled, int framesPerSecond) : delivery_(enabled), rate_(framesPerSecond) {}

void PreviewTap::attach(GstBin* bin, GstElement* tee, Branch branch)
{
    branch_ = branch;
    GstElement* sink = PipelineElements::add(bin, "appsink");
    PipelineElements::configureNewestOnlySink(sink, PipelineElements::caps("video/x-raw,format=BGRx").get());
    GstElement* branchStart = sink;
    if (branch == Branch::ConvertedBehindLeakyQueue) {
        GstElement* queue = PipelineElements::add(bin, "queue");
        g_object_set(queue, "leaky", 2 /* downstream: drop the oldest */, "max-size-buffers", 1u,
                     "max-size-bytes", 0u, "max-size-time", guint64{0}, nullptr);
        GstElement* convert = PipelineElements::add(bin, "videoconvert");
        PipelineElements::link(queue, convert);
        PipelineElements::link(convert, sink);
        branchStart = queue;
    }
    PipelineElements::link(tee, branchStart);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    GstPadPtr branchInput(gst_element_get_static_pad(branchStart, "sink"));
    GstPadPtr teeOutput(gst_pad_get_peer(branchInput.get()));
    gst_pad_add_probe(teeOutput.get(), GST_PAD_PROBE_TYPE_BUFFER, onBranchInput, this, nullptr);
}

void PreviewTap::deliver(GstSample* sample)
{
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx) {
        return;
    }
    // The picture is lent to the sink as it lies in the buffer: the mapping (which holds a
    // reference to the buffer) goes away with the last PreviewImage that shows it.
    auto mapping = std::make_shared<MappedVideoFrame>(&info, gst_sample_get_buffer(sample), GST_MAP_READ);
    if (!mapping->mapped()) {
        return;
    }
    const GstVideoFrame& frame = *mapping->frame();
    const auto* rows = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const auto* mappedEnd = frame.map[0].data + frame.map[0].size;
    if (rows < frame.map[0].data || rows >= mappedEnd) {
        return;
    }
    auto image = std::make_shared<PreviewImage>();
    image->width = GST_VIDEO_FRAME_WIDTH(&frame);
    image->height = GST_VIDEO_FRAME_HEIGHT(&frame);
    image->strideBytes = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    image->lentPixels = std::span<const std::uint8_t>(rows, static_cast<std::size_t>(mappedEnd - rows));
    image->lender = std::move(mapping);
    delivery_.deliver(std::move(image));
}

GstFlowReturn PreviewTap::onNewSample(GstAppSink* sink, gpointer selfPointer)
{
    GstSamplePtr sample(gst_app_sink_pull_sample(sink));
    if (sample) {
        static_cast<PreviewTap*>(selfPointer)->deliver(sample.get());
    }
    return GST_FLOW_OK;
}

GstPadProbeReturn PreviewTap::onBranchInput(GstPad*, GstPadProbeInfo* info, gpointer selfPointer)
{
    auto* self = static_cast<PreviewTap*>(selfPointer);
    // While live a picture costs nothing more on its way to the preview, and the newest is kept
    // for a sink still to come; during a capture one nobody shows is not converted.
    if (!self->delivery_.enabled() ||
        (self->branch_ == Branch::ConvertedBehindLeakyQueue && !self->delivery_.watched())) {
        return GST_PAD_PROBE_DROP;
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const std::int64_t timeNs = buffer != nullptr && GST_BUFFER_PTS_IS_VALID(buffer)
                                    ? static_cast<std::int64_t>(GST_BUFFER_PTS(buffer))
                                    : g_get_monotonic_time() * 1000;
    return self->rate_.admits(timeNs) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

}  // namespace quintarn

#include "capture/gst/CapturePipeline.h"

#include "capture/CaptureError.h"
#include "capture/gst/CaptureErrorText.h"
#include "capture/gst/PipelineElements.h"
#include "capture/gst/VideoFormatCaps.h"
#include "capture/jpeg/JpegIntegrity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quintarn {
namespace {

// GStreamer's converter has no fast path from packed 4:2:2 YUV (what most webcams deliver raw) to
// BGRx, and its general path costs more than two fast ones (measured: about 1.5 times): to AYUV
// (each pixel with its own chroma, nothing lost), then to BGRx. Null where going direct is best.
const char* fastIntermediateFormat(const std::string& devicePixelFormat)
{
    return devicePixelFormat == "YUY2" || devicePixelFormat == "UYVY" ? "AYUV" : nullptr;
}

}  // namespace

CapturePipeline::CapturePipeline(PipelinePlan plan, CaptureEvents& events, FailureHandler onFailure)
    : plan_(std::move(plan)), events_(events), onFailure_(std::move(onFailure)),
      newestFrame_(plan_.device->displayName())
{
}

std::unique_ptr<CapturePipeline> CapturePipeline::start(PipelinePlan plan, CaptureEvents& events,
                                                        FailureHandler onFailure,
                                                        std::chrono::milliseconds timeout,
                                                        const std::function<void()>& whileStarting)
{
    std::unique_ptr<CapturePipeline> pipeline(
        new CapturePipeline(std::move(plan), events, std::move(onFailure)));
    pipeline->build();
    pipeline->run(timeout, whileStarting);
    return pipeline;
}

CapturePipeline::~CapturePipeline()
{
    halt();
    if (bus_) {
        if (busWatch_ != 0) {
            gst_bus_remove_watch(bus_.get());
        }
        gst_bus_set_sync_handler(bus_.get(), nullptr, nullptr, nullptr);
    }
}

void CapturePipeline::halt()
{
    if (pipeline_) {
        // Joins the streaming threads; afterwards no callback of this object runs any more.
        gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    }
}

void CapturePipeline::build()
{
    pipeline_ = adoptGstObject(gst_pipeline_new(nullptr));
    relay_ = std::make_unique<StreamEventRelay>(pipeline_.get());
    GstBin* bin = GST_BIN(pipeline_.get());

    GstElement* deviceConverter = nullptr;
    GstElement* tee = addSourceChain(bin, deviceConverter);
    // Frame events and the count of offered pictures see the device's own pictures.
    GstPadPtr converterInput(gst_element_get_static_pad(deviceConverter, "sink"));
    gst_pad_add_probe(converterInput.get(), GST_PAD_PROBE_TYPE_BUFFER, onDevicePicture, this, nullptr);

    newestFrame_.attach(bin, tee);
    preview_.attach(bin, tee,
                    plan_.recording ? PreviewTap::Branch::ConvertedBehindLeakyQueue
                                    : PreviewTap::Branch::Direct);
    if (plan_.recording) {
        recording_ = std::make_unique<RecordingBranch>(*plan_.recording, plan_.format, *relay_);
        recording_->attach(bin, tee);
    }
}

GstElement* CapturePipeline::addSourceChain(GstBin* bin, GstElement*& deviceConverter)
{
    using namespace PipelineElements;
    GstElementPtr source = plan_.device->createSource(plan_.format);
    if (!source) {
        throw CaptureError("Cannot create the GStreamer source of " + plan_.device->displayName());
    }
    source_ = source.get();
    gst_bin_add(bin, source_);  // the bin takes its own reference; ours goes with `source`

    GstElement* formatFilter = add(bin, "capsfilter");
    g_object_set(formatFilter, "caps", VideoFormatCaps::toCaps(plan_.format).get(), nullptr);
    link(source_, formatFilter);
    GstPadPtr deviceOutput(gst_element_get_static_pad(formatFilter, "src"));
    gst_pad_add_probe(deviceOutput.get(), GST_PAD_PROBE_TYPE_BUFFER, onSourcePicture, this, nullptr);
    GstElement* last = formatFilter;
    if (plan_.format.isMotionJpeg()) {
        // Decoding gets its own thread so the device's buffers are returned at once.
        GstElement* decodeQueue = add(bin, "queue");
        g_object_set(decodeQueue, "max-size-buffers", 3u, "max-size-bytes", 0u, "max-size-time", guint64{0},
                     nullptr);
        GstElement* decoder = add(bin, "jpegdec");
        link(last, decodeQueue);
        link(decodeQueue, decoder);
        last = decoder;
    }
    deviceConverter = add(bin, "videoconvert");
    GstElement* tee = add(bin, "tee");
    link(last, deviceConverter);
    if (plan_.recording) {
        link(deviceConverter, tee);
        return tee;
    }
    // While live every picture is converted once, to what the preview draws without another
    // conversion; a save packs the newest one to a bitmap's rows.
    GstElement* toBgrx = deviceConverter;
    if (const char* intermediate = fastIntermediateFormat(plan_.format.pixelFormat)) {
        GstElement* intermediateFormat = add(bin, "capsfilter");
        g_object_set(intermediateFormat, "caps",
                     caps((std::string("video/x-raw,format=") + intermediate).c_str()).get(), nullptr);
        toBgrx = add(bin, "videoconvert");
        link(deviceConverter, intermediateFormat);
        link(intermediateFormat, toBgrx);
    }
    GstElement* previewFormat = add(bin, "capsfilter");
    g_object_set(previewFormat, "caps", caps("video/x-raw,format=BGRx").get(), nullptr);
    link(toBgrx, previewFormat);
    link(previewFormat, tee);
    return tee;
}

void CapturePipeline::run(std::chrono::milliseconds timeout, const std::function<void()>& whileStarting)
{
    bus_.reset(gst_pipeline_get_bus(GST_PIPELINE(pipeline_.get())));
    gst_bus_set_sync_handler(bus_.get(), onBusSync, this, nullptr);

    const GstStateChangeReturn result = gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING);
    if (whileStarting) {
        whileStarting();
    }
    if (result == GST_STATE_CHANGE_FAILURE) {
        newestFrame_.recordFailure("The device " + plan_.device->displayName() + " could not be started");
    }
    if (timeout.count() > 0) {
        newestFrame_.awaitFirstPicture(timeout);
    }
}

void CapturePipeline::watchBus()
{
    if (busWatch_ == 0) {
        // On the calling thread's default main context: the window's, dispatched by its event loop.
        busWatch_ = gst_bus_add_watch(bus_.get(), onBusMessage, this);
    }
}

GstSamplePtr CapturePipeline::newestFrame(const PictureArrivals::SaveWait& wait)
{
    return newestFrame_.newest(wait, PictureArrivals::staleAfter(plan_.format));
}

GstBusSyncReply CapturePipeline::onBusSync(GstBus*, GstMessage* message, gpointer self)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        // Recorded at once, on the thread that posts it, so a save that waits for a picture
        // learns of the failure without waiting for the window's event loop.
        auto* pipeline = static_cast<CapturePipeline*>(self);
        const std::string& deviceName = pipeline->plan_.device->displayName();
        // Once per error (the bus watch sees the same message later): the debug text is for
        // whoever reads the program's standard error, never for a box or the status line.
        if (const std::string note = CaptureErrorText::debugNote(message, deviceName); !note.empty()) {
            std::fprintf(stderr, "%s\n", note.c_str());
        }
        pipeline->newestFrame_.recordFailure(CaptureErrorText::describe(message, deviceName, pipeline->plan_.device->onUsb()));
    }
    return GST_BUS_PASS;
}

gboolean CapturePipeline::onBusMessage(GstBus*, GstMessage* message, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    // Each branch reports last, touching nothing of this pipeline afterwards.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        self->onFailure_(CaptureErrorText::describe(message, self->plan_.device->displayName(),
                                                    self->plan_.device->onUsb()));
    } else {
        self->relay_->deliver(message, self->events_);
    }
    return G_SOURCE_CONTINUE;
}

GstPadProbeReturn CapturePipeline::onSourcePicture(GstPad*, GstPadProbeInfo* info, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    // v4l2src marks the buffers the driver flagged (a USB transfer that lost data); a picture cut
    // short has no end marker. Neither is shown, recorded or kept for a save.
    if (GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_CORRUPTED)) {
        return GST_PAD_PROBE_DROP;
    }
    if (self->plan_.format.isMotionJpeg()) {
        GstMapInfo map;
        bool looksWhole = false;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            looksWhole = JpegIntegrity::looksWhole(map.data, map.size);
            gst_buffer_unmap(buffer, &map);
        }
        if (!looksWhole) {
            return GST_PAD_PROBE_DROP;
        }
        self->newestFrame_.noteCompressed(buffer);
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn CapturePipeline::onDevicePicture(GstPad*, GstPadProbeInfo* info, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    if (self->recording_) {
        self->recording_->countOfferedPicture();
    }
    if (self->frameEventsEnabled_) {
        self->relay_->post(StreamEventRelay::Kind::Frame, GST_PAD_PROBE_INFO_BUFFER(info));
    }
    return GST_PAD_PROBE_OK;
}

}  // namespace quintarn

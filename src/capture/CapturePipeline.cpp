#include "capture/CapturePipeline.h"

#include "capture/CaptureError.h"
#include "capture/VideoFormatCaps.h"

#include <algorithm>
#include <cmath>
#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

namespace quintarn {
namespace {

constexpr const char* kFrameMessage = "quintarn-frame";
constexpr const char* kVideoStreamMessage = "quintarn-video-stream";
constexpr const char* kWaveStreamMessage = "quintarn-wave-stream";
// Frame events waiting on the bus at most; more are skipped while the window is busy, so a
// blocked window never piles up pictures.
constexpr int kMaxPendingMessages = 8;

GstElement* addElement(GstBin* bin, const char* factory)
{
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (element == nullptr) {
        throw CaptureError(std::string("The GStreamer element \"") + factory + "\" is not installed");
    }
    gst_bin_add(bin, element);  // the bin takes the floating reference
    return element;
}

void link(GstElement* from, GstElement* to)
{
    if (!gst_element_link(from, to)) {
        GCharPtr fromName(gst_element_get_name(from));
        GCharPtr toName(gst_element_get_name(to));
        throw CaptureError(std::string("Cannot link the GStreamer elements ") + fromName.get() + " and " +
                           toName.get());
    }
}

GstCapsPtr capsFromString(const char* text)
{
    return GstCapsPtr(gst_caps_from_string(text));
}

void configureAppSink(GstElement* sink, const GstCaps* caps)
{
    // One buffer at most, the oldest dropped: an appsink's queue is unbounded by default. Not
    // synchronised to the clock and not waiting for a preroll: a live pipeline has none.
    g_object_set(sink, "max-buffers", 1u, "drop", TRUE, "sync", FALSE, "async", FALSE, "enable-last-sample",
                 FALSE, "caps", caps, nullptr);
}

// GStreamer's converter has no fast path from packed 4:2:2 YUV (what most webcams deliver raw) to
// BGRx, and its general path costs more than two fast ones (measured: about 1.5 times): to AYUV
// (each pixel with its own chroma, nothing lost), then to BGRx. Null where going direct is best.
const char* fastIntermediateFormat(const std::string& devicePixelFormat)
{
    return devicePixelFormat == "YUY2" || devicePixelFormat == "UYVY" ? "AYUV" : nullptr;
}

// A picture mapped for reading, with a reference to its buffer, until it goes away.
class MappedVideoFrame {
public:
    MappedVideoFrame(const GstVideoInfo* info, GstBuffer* buffer)
        : mapped_(gst_video_frame_map(&frame_, info, buffer, GST_MAP_READ))
    {
    }
    ~MappedVideoFrame()
    {
        if (mapped_) {
            gst_video_frame_unmap(&frame_);
        }
    }
    MappedVideoFrame(const MappedVideoFrame&) = delete;
    MappedVideoFrame& operator=(const MappedVideoFrame&) = delete;
    bool mapped() const { return mapped_; }
    const GstVideoFrame& frame() const { return frame_; }

private:
    GstVideoFrame frame_{};
    bool mapped_;
};

std::string errorText(GstMessage* message)
{
    GError* rawError = nullptr;
    gchar* rawDebug = nullptr;
    gst_message_parse_error(message, &rawError, &rawDebug);
    GErrorPtr error(rawError);
    GCharPtr debug(rawDebug);
    std::string text = error ? error->message : "Unknown GStreamer error";
    if (debug && std::string(debug.get()).find("not-negotiated") != std::string::npos) {
        text += " (the device refused the format)";
    }
    return text;
}

}  // namespace

CapturePipeline::CapturePipeline(PipelineSpec spec, Listener& listener)
    : spec_(std::move(spec)), listener_(listener)
{
    recordingGateOpen_ = spec_.recording && !spec_.recording->startGated;
}

std::unique_ptr<CapturePipeline> CapturePipeline::start(PipelineSpec spec, Listener& listener, int timeoutMs,
                                                        const std::function<void()>& whileStarting)
{
    std::unique_ptr<CapturePipeline> pipeline(new CapturePipeline(std::move(spec), listener));
    pipeline->build();
    pipeline->run(timeoutMs, whileStarting);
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
    GstBin* bin = GST_BIN(pipeline_.get());

    GstElementPtr source = spec_.device->createSource(spec_.format);
    if (!source) {
        throw CaptureError("Cannot create the GStreamer source of " + spec_.device->displayName());
    }
    source_ = source.get();
    gst_bin_add(bin, source_);  // the bin takes its own reference; ours goes with `source`

    GstElement* formatFilter = addElement(bin, "capsfilter");
    g_object_set(formatFilter, "caps", VideoFormatCaps::toCaps(spec_.format).get(), nullptr);
    link(source_, formatFilter);
    GstElement* last = formatFilter;
    if (spec_.format.isMotionJpeg()) {
        // Decoding gets its own thread so the device's buffers are returned at once.
        GstElement* decodeQueue = addElement(bin, "queue");
        g_object_set(decodeQueue, "max-size-buffers", 3u, "max-size-bytes", 0u, "max-size-time", guint64{0},
                     nullptr);
        GstElement* decoder = addElement(bin, "jpegdec");
        link(last, decodeQueue);
        link(decodeQueue, decoder);
        last = decoder;
    }
    GstElement* convert = addElement(bin, "videoconvert");
    GstElement* tee = addElement(bin, "tee");
    link(last, convert);
    if (spec_.recording) {
        // During a capture the tee passes the device's own format, so the encoder's conversion
        // starts from the original pictures and the processor is left to the encoder.
        link(convert, tee);
    } else {
        // While live every picture is converted once, to what the preview draws without another
        // conversion (32-bit B, G, R, X); the newest frame is packed from it to B, G, R.
        GstElement* toBgrx = convert;
        if (const char* intermediate = fastIntermediateFormat(spec_.format.pixelFormat)) {
            GstElement* intermediateFormat = addElement(bin, "capsfilter");
            g_object_set(intermediateFormat, "caps",
                         capsFromString((std::string("video/x-raw,format=") + intermediate).c_str()).get(),
                         nullptr);
            toBgrx = addElement(bin, "videoconvert");
            link(convert, intermediateFormat);
            link(intermediateFormat, toBgrx);
        }
        GstElement* previewFormat = addElement(bin, "capsfilter");
        g_object_set(previewFormat, "caps", capsFromString("video/x-raw,format=BGRx").get(), nullptr);
        link(toBgrx, previewFormat);
        link(previewFormat, tee);
    }
    {
        // Frame events and the count of offered pictures see the device's own pictures.
        GstPadPtr convertInput(gst_element_get_static_pad(convert, "sink"));
        gst_pad_add_probe(convertInput.get(), GST_PAD_PROBE_TYPE_BUFFER, onDevicePicture, this, nullptr);
    }

    // Newest frame. While live it is kept as BGR, so a save writes the rows as they are; during a
    // capture it stays in the device's format (converted when saved).
    GstElement* frameSink = addElement(bin, "appsink");
    if (spec_.recording) {
        configureAppSink(frameSink, capsFromString("video/x-raw").get());
        link(tee, frameSink);
    } else {
        GstElement* frameConvert = addElement(bin, "videoconvert");
        configureAppSink(frameSink, capsFromString("video/x-raw,format=BGR").get());
        link(tee, frameConvert);
        link(frameConvert, frameSink);
    }
    GstAppSinkCallbacks frameCallbacks{};
    frameCallbacks.new_sample = onNewFrame;
    gst_app_sink_set_callbacks(GST_APP_SINK(frameSink), &frameCallbacks, this, nullptr);

    // Preview. While live its pictures are already BGRx and are lent to the sink as they are, on
    // the device's thread (handing one over takes a reference and a short lock). During a capture
    // the conversion runs behind a leaky queue of its own, so a slow preview never holds up the
    // recording, and pictures nobody shows are dropped at the tee.
    GstElement* previewSink = addElement(bin, "appsink");
    configureAppSink(previewSink, capsFromString("video/x-raw,format=BGRx").get());
    GstElement* previewBranchStart = previewSink;
    if (spec_.recording) {
        GstElement* previewQueue = addElement(bin, "queue");
        g_object_set(previewQueue, "leaky", 2 /* downstream: drop the oldest */, "max-size-buffers", 1u,
                     "max-size-bytes", 0u, "max-size-time", guint64{0}, nullptr);
        GstElement* previewConvert = addElement(bin, "videoconvert");
        link(previewQueue, previewConvert);
        link(previewConvert, previewSink);
        previewBranchStart = previewQueue;
    }
    link(tee, previewBranchStart);
    GstAppSinkCallbacks previewCallbacks{};
    previewCallbacks.new_sample = onNewPreview;
    gst_app_sink_set_callbacks(GST_APP_SINK(previewSink), &previewCallbacks, this, nullptr);
    {
        GstPadPtr branchInput(gst_element_get_static_pad(previewBranchStart, "sink"));
        GstPadPtr teeOutput(gst_pad_get_peer(branchInput.get()));
        gst_pad_add_probe(teeOutput.get(), GST_PAD_PROBE_TYPE_BUFFER, onPreviewBranch, this, nullptr);
    }

    if (spec_.recording) {
        buildRecording(tee);
    }
}

void CapturePipeline::buildRecording(GstElement* tee)
{
    GstBin* bin = GST_BIN(pipeline_.get());
    const PipelineSpec::Recording& recording = *spec_.recording;

    GstElement* queue = addElement(bin, "queue");
    // Up to three seconds of pictures wait for a busy encoder before the device must drop any.
    g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time",
                 guint64{3} * GST_SECOND, nullptr);
    GstElement* convert = addElement(bin, "videoconvert");
    GstElement* encoder = nullptr;
    const std::string& encoderName = recording.compression.encoderFactoryName;
    const int quality = std::clamp(recording.compression.quality, 1, 100);
    if (encoderName == "uncompressed") {
        encoder = addElement(bin, "capsfilter");
        g_object_set(encoder, "caps", capsFromString("video/x-raw,format=I420").get(), nullptr);
    } else if (encoderName == "avenc_mpeg4") {
        encoder = addElement(bin, "avenc_mpeg4");
        // From 0.05 to 0.5 bits a pixel.
        const double bitsPerPixel = 0.05 + 0.45 * quality / 100.0;
        const double fps = spec_.format.framesPerSecond() > 0 ? spec_.format.framesPerSecond() : 30.0;
        const double bitrate = bitsPerPixel * spec_.format.width * spec_.format.height * fps;
        g_object_set(encoder, "bitrate", static_cast<gint>(std::min(bitrate, 2.0e9)), nullptr);
    } else {
        encoder = addElement(bin, "jpegenc");
        g_object_set(encoder, "quality", quality, nullptr);
    }
    GstElement* muxer = addElement(bin, "avimux");
    GstElement* fileSink = addElement(bin, "filesink");
    g_object_set(fileSink, "location", recording.filePath.c_str(), "sync", FALSE, "async", FALSE, nullptr);
    link(tee, queue);
    link(queue, convert);
    link(convert, encoder);
    link(encoder, muxer);
    link(muxer, fileSink);

    recordingQueuePad_.reset(gst_element_get_static_pad(queue, "sink"));
    recordingTeePad_.reset(gst_pad_get_peer(recordingQueuePad_.get()));
    gst_pad_add_probe(recordingTeePad_.get(), GST_PAD_PROBE_TYPE_BUFFER, onRecordingBranch, this, nullptr);
    {
        GstPadPtr encoded(gst_element_get_static_pad(encoder, "src"));
        gst_pad_add_probe(encoded.get(), GST_PAD_PROBE_TYPE_BUFFER, onEncodedVideo, this, nullptr);
        GstPadPtr fileInput(gst_element_get_static_pad(fileSink, "sink"));
        gst_pad_add_probe(fileInput.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, onFileSinkEvent, this,
                          nullptr);
    }

    if (recording.audio) {
        GstElementPtr audio = recording.audio->createSource();
        if (!audio) {
            throw CaptureError("Cannot create the GStreamer source of " + recording.audio->displayName());
        }
        audioSource_ = audio.get();
        gst_bin_add(bin, audioSource_);
        GstElement* audioConvert = addElement(bin, "audioconvert");
        GstElement* audioResample = addElement(bin, "audioresample");
        GstElement* audioFilter = addElement(bin, "capsfilter");
        GstCapsPtr audioCaps(gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
                                                 G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT,
                                                 recording.audioOptions.sampleRateHz, "channels", G_TYPE_INT,
                                                 recording.audioOptions.channels, nullptr));
        g_object_set(audioFilter, "caps", audioCaps.get(), nullptr);
        GstElement* audioQueue = addElement(bin, "queue");
        g_object_set(audioQueue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time",
                     guint64{3} * GST_SECOND, nullptr);
        link(audioSource_, audioConvert);
        link(audioConvert, audioResample);
        link(audioResample, audioFilter);
        link(audioFilter, audioQueue);
        link(audioQueue, muxer);
        GstPadPtr audioOutput(gst_element_get_static_pad(audioFilter, "src"));
        gst_pad_add_probe(audioOutput.get(), GST_PAD_PROBE_TYPE_BUFFER, onAudio, this, nullptr);
    }
}

void CapturePipeline::run(int timeoutMs, const std::function<void()>& whileStarting)
{
    bus_.reset(gst_pipeline_get_bus(GST_PIPELINE(pipeline_.get())));
    gst_bus_set_sync_handler(bus_.get(), onBusSync, this, nullptr);

    const GstStateChangeReturn result = gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING);
    if (whileStarting) {
        whileStarting();
    }
    std::unique_lock lock(frameMutex_);
    if (result == GST_STATE_CHANGE_FAILURE && !failed_) {
        failureMessage_ = "The device " + spec_.device->displayName() + " could not be started";
        failed_ = true;
    }
    frameArrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return failed_ || frameCount_ > 0; });
    if (failed_) {
        throw CaptureError(failureMessage_);
    }
    if (frameCount_ == 0) {
        throw CaptureError("No picture from " + spec_.device->displayName() + " within " +
                           std::to_string((timeoutMs + 999) / 1000) + " s");
    }
}

void CapturePipeline::watchBus()
{
    if (busWatch_ == 0) {
        // On the calling thread's default main context: the window's, dispatched by its event loop.
        busWatch_ = gst_bus_add_watch(bus_.get(), onBusMessage, this);
    }
}

void CapturePipeline::recordFailure(const std::string& message)
{
    {
        std::lock_guard lock(frameMutex_);
        if (!failed_) {
            failureMessage_ = message;
            failed_ = true;
        }
    }
    frameArrived_.notify_all();
    recordingFinished_.notify_all();
}

std::string CapturePipeline::failureMessage() const
{
    std::lock_guard lock(frameMutex_);
    return failureMessage_;
}

GstSamplePtr CapturePipeline::newestFrame(int settleFrames,
                                          std::chrono::steady_clock::time_point settleDeadline)
{
    const std::string device = spec_.device->displayName();
    std::unique_lock lock(frameMutex_);
    frameArrived_.wait_until(lock, settleDeadline, [&] {
        return failed_ || frameCount_ >= static_cast<std::uint64_t>(std::max(1, settleFrames));
    });
    if (failed_) {
        throw CaptureError(device + " failed: " + failureMessage_);
    }
    if (!newestFrame_) {
        throw CaptureError("No picture from " + device + " yet");
    }
    // A picture much older than the frame interval means the device stopped delivering without
    // saying so; saving it again would hide that.
    const double fps = spec_.format.framesPerSecond();
    const auto frameInterval =
        std::chrono::milliseconds(fps > 0 ? static_cast<long>(std::ceil(1000.0 / fps)) : 1000);
    const auto staleAfter =
        std::max<std::chrono::steady_clock::duration>(std::chrono::seconds(2), 3 * frameInterval);
    if (std::chrono::steady_clock::now() - newestFrameTime_ > staleAfter) {
        const std::uint64_t seen = frameCount_;
        frameArrived_.wait_for(lock, staleAfter, [&] { return failed_ || frameCount_ != seen; });
        if (failed_) {
            throw CaptureError(device + " failed: " + failureMessage_);
        }
        if (frameCount_ == seen) {
            const auto silentMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - newestFrameTime_)
                                      .count();
            throw CaptureError("No new picture from " + device + " for " + std::to_string(silentMs / 1000) +
                               " s");
        }
    }
    return GstSamplePtr(gst_sample_ref(newestFrame_.get()));
}

void CapturePipeline::setPreviewSink(PreviewSink* sink)
{
    // Waits for a picture being handed over, so the old sink is never called afterwards.
    std::lock_guard lock(previewMutex_);
    previewSink_ = sink;
    previewWanted_ = sink != nullptr;
    // A new sink shows the newest picture at once rather than after the next one arrives.
    if (sink != nullptr && latestPreview_ && previewEnabled_) {
        sink->presentFrame(latestPreview_);
    }
}

void CapturePipeline::setPreviewEnabled(bool enabled)
{
    previewEnabled_ = enabled;
}

void CapturePipeline::setPreviewFramesPerSecond(int framesPerSecond)
{
    previewFramesPerSecond_ = std::clamp(framesPerSecond, 1, 120);
}

void CapturePipeline::setFrameEventsEnabled(bool enabled)
{
    frameEventsEnabled_ = enabled;
}

void CapturePipeline::openRecordingGate()
{
    recordingGateOpen_ = true;
}

bool CapturePipeline::finishRecording(int timeoutMs, const std::function<void()>& whileWaiting)
{
    if (!spec_.recording) {
        return true;
    }
    // End-of-stream goes in where the tee feeds the recording, at a moment no picture passes
    // there; pictures after it are dropped. The muxer finishes the file once every input ended.
    gst_pad_add_probe(recordingTeePad_.get(), GST_PAD_PROBE_TYPE_IDLE, onRecordingBranchIdle, this, nullptr);
    if (audioSource_ != nullptr) {
        gst_element_send_event(audioSource_, gst_event_new_eos());
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::unique_lock lock(recordingMutex_);
            if (recordingFinished_.wait_for(lock, std::chrono::milliseconds(20),
                                            [&] { return fileSinkEos_; })) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (whileWaiting) {
            whileWaiting();
        }
    }
}

RecordingStatistics CapturePipeline::recordingStatistics() const
{
    return {framesOffered_.load(), framesWritten_.load()};
}

void CapturePipeline::postBuffer(const char* kind, GstBuffer* buffer)
{
    if (pendingMessages_.fetch_add(1) >= kMaxPendingMessages) {
        pendingMessages_.fetch_sub(1);
        return;
    }
    GstStructure* structure = gst_structure_new(kind, "buffer", GST_TYPE_BUFFER, buffer, nullptr);
    gst_element_post_message(pipeline_.get(),
                             gst_message_new_application(GST_OBJECT(pipeline_.get()), structure));
}

void CapturePipeline::deliverPreview(GstSample* sample)
{
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx) {
        return;
    }
    // The picture is lent to the sink as it lies in the buffer: the mapping (which holds a
    // reference to the buffer) goes away with the last PreviewImage that shows it.
    auto mapping = std::make_shared<MappedVideoFrame>(&info, gst_sample_get_buffer(sample));
    if (!mapping->mapped()) {
        return;
    }
    const GstVideoFrame& frame = mapping->frame();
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
    std::lock_guard lock(previewMutex_);
    latestPreview_ = image;
    if (previewSink_ != nullptr && previewEnabled_) {
        previewSink_->presentFrame(std::move(image));
    }
}

GstBusSyncReply CapturePipeline::onBusSync(GstBus*, GstMessage* message, gpointer self)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        // Recorded at once, on the thread that posts it, so a save that waits for a picture
        // learns of the failure without waiting for the window's event loop.
        static_cast<CapturePipeline*>(self)->recordFailure(errorText(message));
    }
    return GST_BUS_PASS;
}

gboolean CapturePipeline::onBusMessage(GstBus*, GstMessage* message, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    // The listener may replace (and so destroy) this pipeline: each branch calls it last.
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        self->listener_.pipelineError(errorText(message));
        break;
    case GST_MESSAGE_APPLICATION: {
        self->pendingMessages_.fetch_sub(1);
        const GstStructure* structure = gst_message_get_structure(message);
        GstBuffer* buffer = nullptr;
        if (!gst_structure_get(structure, "buffer", GST_TYPE_BUFFER, &buffer, nullptr)) {
            break;
        }
        GstBufferPtr owned(buffer);
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            break;
        }
        const std::int64_t timestampUs = GST_BUFFER_PTS_IS_VALID(buffer)
                                             ? static_cast<std::int64_t>(GST_BUFFER_PTS(buffer) / GST_USECOND)
                                             : 0;
        const std::string kind = gst_structure_get_name(structure);
        if (kind == kFrameMessage) {
            VideoHeader header;
            header.data = map.data;
            header.bytesUsed = map.size;
            header.timestampUs = timestampUs;
            header.flags =
                GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT) ? 0u : 1u;  // 1: key frame
            self->listener_.pipelineFrame(header);
        } else {
            BufferHeader header;
            header.data = map.data;
            header.bytesUsed = map.size;
            header.timestampUs = timestampUs;
            if (kind == kVideoStreamMessage) {
                self->listener_.pipelineVideoStream(header);
            } else if (kind == kWaveStreamMessage) {
                self->listener_.pipelineWaveStream(header);
            }
        }
        gst_buffer_unmap(buffer, &map);
        break;
    }
    default:
        break;
    }
    return G_SOURCE_CONTINUE;
}

GstFlowReturn CapturePipeline::onNewFrame(GstAppSink* appsink, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    GstSamplePtr sample(gst_app_sink_pull_sample(appsink));
    if (sample) {
        std::lock_guard lock(self->frameMutex_);
        self->newestFrame_ = std::move(sample);
        ++self->frameCount_;
        self->newestFrameTime_ = std::chrono::steady_clock::now();
    }
    self->frameArrived_.notify_all();
    return GST_FLOW_OK;
}

GstFlowReturn CapturePipeline::onNewPreview(GstAppSink* appsink, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    GstSamplePtr sample(gst_app_sink_pull_sample(appsink));
    if (sample) {
        self->deliverPreview(sample.get());
    }
    return GST_FLOW_OK;
}

GstPadProbeReturn CapturePipeline::onDevicePicture(GstPad*, GstPadProbeInfo* info, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    if (self->spec_.recording && self->recordingGateOpen_ && !self->recordingBranchClosed_) {
        ++self->framesOffered_;
    }
    if (self->frameEventsEnabled_) {
        self->postBuffer(kFrameMessage, GST_PAD_PROBE_INFO_BUFFER(info));
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn CapturePipeline::onPreviewBranch(GstPad*, GstPadProbeInfo* info, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    // While live a picture costs nothing more on its way to the preview, and the newest is kept
    // for a sink still to come; during a capture one nobody shows is not converted.
    if (!self->previewEnabled_ || (self->spec_.recording && !self->previewWanted_)) {
        return GST_PAD_PROBE_DROP;
    }
    // The pictures' own times, where they have them: a device's timestamps are as regular as its
    // rate, while the moments pictures reach this point jitter with the machine's load.
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const std::int64_t nowNs = buffer != nullptr && GST_BUFFER_PTS_IS_VALID(buffer)
                                   ? static_cast<std::int64_t>(GST_BUFFER_PTS(buffer))
                                   : g_get_monotonic_time() * 1000;
    const std::int64_t intervalNs = 1000000000LL / self->previewFramesPerSecond_;
    const std::int64_t last = self->lastPreviewNs_;
    // A little slack, so a 30 fps source is not cut to 15 at a 30 fps limit by rounding.
    // A time going backwards (a new stream) starts over.
    if (last >= 0 && nowNs >= last && nowNs - last < intervalNs * 9 / 10) {
        return GST_PAD_PROBE_DROP;
    }
    self->lastPreviewNs_ = nowNs;
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn CapturePipeline::onRecordingBranch(GstPad*, GstPadProbeInfo*, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    return self->recordingGateOpen_ && !self->recordingBranchClosed_ ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

GstPadProbeReturn CapturePipeline::onEncodedVideo(GstPad*, GstPadProbeInfo* info, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    ++self->framesWritten_;
    self->postBuffer(kVideoStreamMessage, GST_PAD_PROBE_INFO_BUFFER(info));
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn CapturePipeline::onAudio(GstPad*, GstPadProbeInfo* info, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    if (!self->recordingGateOpen_) {
        return GST_PAD_PROBE_DROP;
    }
    self->postBuffer(kWaveStreamMessage, GST_PAD_PROBE_INFO_BUFFER(info));
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn CapturePipeline::onFileSinkEvent(GstPad*, GstPadProbeInfo* info, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS) {
        {
            std::lock_guard lock(self->recordingMutex_);
            self->fileSinkEos_ = true;
        }
        self->recordingFinished_.notify_all();
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn CapturePipeline::onRecordingBranchIdle(GstPad*, GstPadProbeInfo*, gpointer selfPointer)
{
    auto* self = static_cast<CapturePipeline*>(selfPointer);
    self->recordingBranchClosed_ = true;
    gst_pad_send_event(self->recordingQueuePad_.get(), gst_event_new_eos());
    return GST_PAD_PROBE_REMOVE;
}

}  // namespace quintarn

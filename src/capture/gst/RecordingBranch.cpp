/*
 * Builds the recording half of a capture inside a bin fed by a tee: a video chain of queue,
 * converter, the encoder the plan names, avimux and filesink, plus an optional sound chain into
 * the same muxer. Pad probes do the control. The probe on the tee's pad lets pictures in only
 * while the gate is open and the branch is not closed. The encoder-output and sound probes count
 * or relay buffers, and the file-sink probe marks end-of-stream. attach must run before finish,
 * since finish puts its idle probe on the tee pad that attach stores, and then waits for the
 * file-sink mark.
 */
#include "capture/gst/RecordingBranch.h"

#include "capture/CaptureError.h"
#include "capture/gst/PipelineElements.h"

#include <algorithm>

namespace quintarn {
namespace {

constexpr unsigned kQueuedSeconds = 3;  // waiting for a busy encoder before the device must drop
// Length of each wait in finish; `whileWaiting` runs between two of them.
constexpr auto kFinishPoll = std::chrono::milliseconds(20);

}  // namespace

// The gate starts closed when the plan asks for a gated start and stays so until openGate; plan_
// is declared first, so reading plan_ here sees the moved-in plan.
RecordingBranch::RecordingBranch(RecordingPlan plan, const VideoFormat& format, StreamEventRelay& relay)
    : plan_(std::move(plan)), format_(format), relay_(relay), gateOpen_(!plan_.startGated)
{
}

void RecordingBranch::attach(GstBin* bin, GstElement* tee)
{
    using namespace PipelineElements;
    GstElement* queue = add(bin, "queue");
    limitQueueToSeconds(queue, kQueuedSeconds);
    GstElement* convert = add(bin, "videoconvert");
    GstElement* encoder = addEncoder(bin);
    GstElement* muxer = add(bin, "avimux");
    GstElement* fileSink = add(bin, "filesink");
    // With sync off the sink writes buffers as they arrive instead of waiting on the clock; with
    // async off it does not hold up state changes waiting for a first buffer.
    g_object_set(fileSink, "location", plan_.filePath.c_str(), "sync", FALSE, "async", FALSE, nullptr);
    link(tee, queue);
    link(queue, convert);
    link(convert, encoder);
    link(encoder, muxer);
    link(muxer, fileSink);

    // The tee's pad is found as the peer of the queue's sink pad, so this must follow the link
    // from the tee; the probe there drops pictures before they reach the queue.
    queuePad_.reset(gst_element_get_static_pad(queue, "sink"));
    teePad_.reset(gst_pad_get_peer(queuePad_.get()));
    gst_pad_add_probe(teePad_.get(), GST_PAD_PROBE_TYPE_BUFFER, onBranchInput, this, nullptr);
    GstPadPtr encoded(gst_element_get_static_pad(encoder, "src"));
    // Every buffer leaving the encoder is a written frame; in the uncompressed case the
    // capsfilter's output plays that part.
    gst_pad_add_probe(encoded.get(), GST_PAD_PROBE_TYPE_BUFFER, onEncodedVideo, this, nullptr);
    GstPadPtr fileInput(gst_element_get_static_pad(fileSink, "sink"));
    // avimux forwards end-of-stream only after all its inputs have ended, so seeing it at the sink
    // means the file has been completed.
    gst_pad_add_probe(fileInput.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, onFileSinkEvent, this, nullptr);

    if (plan_.audio) {
        attachAudio(bin, muxer);
    }
}

GstElement* RecordingBranch::addEncoder(GstBin* bin)
{
    const std::string& name = plan_.compression.encoderFactoryName;
    // Quality is held to 1..100 whatever the plan holds; e.g. 0 becomes 1 and 150 becomes 100.
    const int quality = std::clamp(plan_.compression.quality, 1, 100);
    // The uncompressed choice puts no encoder in the chain: a capsfilter makes videoconvert hand
    // raw I420 straight to the muxer.
    if (name == "uncompressed") {
        GstElement* encoder = PipelineElements::add(bin, "capsfilter");
        g_object_set(encoder, "caps", PipelineElements::caps("video/x-raw,format=I420").get(), nullptr);
        return encoder;
    }
    if (name == "avenc_mpeg4") {
        GstElement* encoder = PipelineElements::add(bin, "avenc_mpeg4");
        // From 0.05 to 0.5 bits a pixel.
        const double bitsPerPixel = 0.05 + 0.45 * quality / 100.0;
        const double fps = format_.framesPerSecond() > 0 ? format_.framesPerSecond() : 30.0;
        // Example: quality 50 gives 0.275 bits a pixel, and 640x480 at 30 frames a second gives
        // 0.275 * 307200 * 30 = 2,534,400 bits a second.
        const double bitsPerSecond = bitsPerPixel * format_.width * format_.height * fps;
        // The cap of 2e9 keeps the value inside the range of a gint before the cast.
        g_object_set(encoder, "bitrate", static_cast<gint>(std::min(bitsPerSecond, 2.0e9)), nullptr);
        return encoder;
    }
    // Every other encoder name falls back to JPEG at the clamped quality.
    GstElement* encoder = PipelineElements::add(bin, "jpegenc");
    g_object_set(encoder, "quality", quality, nullptr);
    return encoder;
}

void RecordingBranch::attachAudio(GstBin* bin, GstElement* muxer)
{
    using namespace PipelineElements;
    GstElementPtr source = plan_.audio->createSource();
    // A source the audio device cannot create stops the whole attach with a CaptureError naming
    // that device.
    if (!source) {
        throw CaptureError("Cannot create the GStreamer source of " + plan_.audio->displayName());
    }
    audioSource_ = source.get();
    gst_bin_add(bin, audioSource_);  // the bin takes its own reference; ours goes with `source`
    GstElement* convert = add(bin, "audioconvert");
    GstElement* resample = add(bin, "audioresample");
    GstElement* filter = add(bin, "capsfilter");
    // audioconvert and audioresample adapt whatever the source gives to this fixed interleaved
    // 16-bit little-endian layout, at the plan's rate and channel count.
    GstCapsPtr audioCaps(gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout",
                                             G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT,
                                             plan_.audioOptions.sampleRateHz, "channels", G_TYPE_INT,
                                             plan_.audioOptions.channels, nullptr));
    g_object_set(filter, "caps", audioCaps.get(), nullptr);
    GstElement* queue = add(bin, "queue");
    limitQueueToSeconds(queue, kQueuedSeconds);
    link(audioSource_, convert);
    link(convert, resample);
    link(resample, filter);
    link(filter, queue);
    link(queue, muxer);
    GstPadPtr output(gst_element_get_static_pad(filter, "src"));
    // The probe sits after the caps filter, so relayed sound is already in the fixed layout.
    gst_pad_add_probe(output.get(), GST_PAD_PROBE_TYPE_BUFFER, onAudio, this, nullptr);
}

void RecordingBranch::countOfferedPicture()
{
    // Only pictures the gate would admit are counted, so framesOffered_ and framesWritten_ can be
    // compared in statistics().
    if (passing()) {
        ++framesOffered_;
    }
}

bool RecordingBranch::finish(std::chrono::milliseconds timeout, const std::function<void()>& whileWaiting)
{
    // End-of-stream goes in where the tee feeds the recording, at a moment no picture passes
    // there; pictures after it are dropped. The muxer finishes the file once every input ended.
    gst_pad_add_probe(teePad_.get(), GST_PAD_PROBE_TYPE_IDLE, onBranchIdle, this, nullptr);
    if (audioSource_ != nullptr) {
        // Sound has its own input to the muxer, so it needs its own end-of-stream, or avimux would
        // never finish the file.
        gst_element_send_event(audioSource_, gst_event_new_eos());
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The predicate is checked before waiting, so an end-of-stream that arrived before the
            // first wait is not missed.
            if (finished_.wait_for(lock, kFinishPoll, [&] { return fileSinkEnded_; })) {
                return true;
            }
        }
        // The deadline is checked only after a full wait slice, so a finish that times out returns
        // false at or somewhat after `timeout`.
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // whileWaiting runs with mutex_ released, so the file-sink probe can still set the flag
        // meanwhile.
        whileWaiting();
    }
}

GstPadProbeReturn RecordingBranch::onBranchInput(GstPad*, GstPadProbeInfo*, gpointer self)
{
    return static_cast<RecordingBranch*>(self)->passing() ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

GstPadProbeReturn RecordingBranch::onEncodedVideo(GstPad*, GstPadProbeInfo* info, gpointer selfPointer)
{
    auto* self = static_cast<RecordingBranch*>(selfPointer);
    ++self->framesWritten_;
    self->relay_.post(StreamEventRelay::Kind::VideoStream, GST_PAD_PROBE_INFO_BUFFER(info));
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn RecordingBranch::onAudio(GstPad*, GstPadProbeInfo* info, gpointer selfPointer)
{
    auto* self = static_cast<RecordingBranch*>(selfPointer);
    // Sound is held back only by the gate; closing the branch does not stop it here, because the
    // source's own end-of-stream ends it.
    if (!self->gateOpen_) {
        return GST_PAD_PROBE_DROP;
    }
    self->relay_.post(StreamEventRelay::Kind::WaveStream, GST_PAD_PROBE_INFO_BUFFER(info));
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn RecordingBranch::onFileSinkEvent(GstPad*, GstPadProbeInfo* info, gpointer selfPointer)
{
    auto* self = static_cast<RecordingBranch*>(selfPointer);
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS) {
        {
            // The flag is set under the mutex before the notify, so a waiter in finish either sees
            // it in its predicate or is woken.
            std::lock_guard lock(self->mutex_);
            self->fileSinkEnded_ = true;
        }
        self->finished_.notify_all();
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn RecordingBranch::onBranchIdle(GstPad*, GstPadProbeInfo*, gpointer selfPointer)
{
    auto* self = static_cast<RecordingBranch*>(selfPointer);
    // closed_ is set first, so onBranchInput drops any picture the tee offers after this point.
    self->closed_ = true;
    // End-of-stream goes straight into the queue's sink pad rather than through the tee, so the
    // other branches of the tee keep running.
    gst_pad_send_event(self->queuePad_.get(), gst_event_new_eos());
    // Removing the probe makes it fire only once, however often the pad goes idle.
    return GST_PAD_PROBE_REMOVE;
}

}  // namespace quintarn

#pragma once

#include "capture/AudioDevice.h"
#include "capture/CaptureDevice.h"
#include "capture/CaptureEvents.h"
#include "capture/DeviceDialogPort.h"
#include "capture/GstPointers.h"
#include "capture/PreviewSink.h"
#include "capture/VideoFormat.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <gst/app/gstappsink.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace quintarn {

// What a pipeline is built for: a device in one format and, for a capture, the recording.
struct PipelineSpec {
    struct Recording {
        std::string filePath;  // where the muxer writes; the file must exist and be writable
        CompressionOptions compression;
        std::shared_ptr<AudioDevice> audio;  // null: no sound
        AudioOptions audioOptions;
        bool startGated = false;  // frames reach the file only after openRecordingGate()
    };

    std::shared_ptr<CaptureDevice> device;
    VideoFormat format;
    std::optional<Recording> recording;
};

struct RecordingStatistics {
    std::uint64_t framesOffered = 0;  // pictures the device delivered while the recording was open
    std::uint64_t framesWritten = 0;  // pictures that reached the muxer
};

// One running GStreamer pipeline of a device. While live:
//
//   source ! capsfilter [! queue ! jpegdec] ! videoconvert [! AYUV ! videoconvert] ! BGRx ! tee
//     tee. ! videoconvert ! BGR appsink     newest frame, bounded to one buffer
//     tee. ! appsink                        preview, throttled, when enabled; lent without a copy
//
// During a capture the tee passes the device's format:
//
//   source ! capsfilter [! queue ! jpegdec] ! videoconvert ! tee
//     tee. ! appsink                                          newest frame
//     tee. ! queue(leaky, 1) ! videoconvert ! BGRx appsink    preview
//     tee. ! queue ! videoconvert ! encoder ! avimux ! filesink
//     audio source ! audioconvert ! audioresample ! caps ! queue ! avimux
//
// Used on the window's thread; it may be made and started on another thread and then handed over
// to it. The streaming threads only store the newest frame, hand preview pictures to the
// PreviewSink and post messages; the bus watch (set up by watchBus() on the window's thread)
// turns those messages into calls of the Listener there. No lock is held while the pipeline
// changes state.
class CapturePipeline {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // An error on the bus, with GStreamer's own message.
        virtual void pipelineError(const std::string& message) = 0;
        virtual void pipelineFrame(const VideoHeader& header) = 0;
        virtual void pipelineVideoStream(const BufferHeader& header) = 0;
        virtual void pipelineWaveStream(const BufferHeader& header) = 0;
    };

    // Builds the pipeline and runs it until the first picture arrives. Throws CaptureError with
    // GStreamer's message (or a timeout) when the device cannot deliver within `timeoutMs`.
    // `whileStarting`, if given, is called once the elements are made and told to play, before
    // the wait for the first picture.
    static std::unique_ptr<CapturePipeline> start(PipelineSpec spec, Listener& listener, int timeoutMs,
                                                  const std::function<void()>& whileStarting = {});
    // From now on the bus's messages reach the Listener, on the calling thread's default main
    // context; messages posted before wait on the bus until then. Failures are recorded at once
    // either way (failed()). Call once the pipeline is on the window's thread.
    void watchBus();
    ~CapturePipeline();
    CapturePipeline(const CapturePipeline&) = delete;
    CapturePipeline& operator=(const CapturePipeline&) = delete;

    const PipelineSpec& spec() const { return spec_; }
    // The element the device made, for its controls.
    GstElement* sourceElement() const { return source_; }

    // The newest picture once at least `settleFrames` pictures have arrived since the start,
    // waiting for them until `settleDeadline`. Throws CaptureError when the pipeline failed or no
    // picture (or no new picture for a long time) arrived.
    GstSamplePtr newestFrame(int settleFrames, std::chrono::steady_clock::time_point settleDeadline);

    bool failed() const { return failed_.load(); }
    std::string failureMessage() const;
    // Stops the streaming threads and releases the device; the pipeline is then dead.
    void halt();

    // Preview and frame events; safe to call at any time on the window's thread. A sink set on a
    // running pipeline is given the newest picture at once.
    void setPreviewSink(PreviewSink* sink);
    void setPreviewEnabled(bool enabled);
    void setPreviewFramesPerSecond(int framesPerSecond);
    void setFrameEventsEnabled(bool enabled);

    // Recording (a pipeline started with a recording).
    void openRecordingGate();
    // Ends the recording: end-of-stream into the recording branches, then waits until the file
    // is finished (end-of-stream at the file sink), calling `whileWaiting` between short waits.
    // False when it did not finish within `timeoutMs`.
    bool finishRecording(int timeoutMs, const std::function<void()>& whileWaiting);
    RecordingStatistics recordingStatistics() const;

private:
    CapturePipeline(PipelineSpec spec, Listener& listener);
    void build();
    void buildRecording(GstElement* tee);
    void run(int timeoutMs, const std::function<void()>& whileStarting);
    void recordFailure(const std::string& message);
    void postBuffer(const char* kind, GstBuffer* buffer);
    void deliverPreview(GstSample* sample);

    static GstBusSyncReply onBusSync(GstBus* bus, GstMessage* message, gpointer self);
    static gboolean onBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    static GstFlowReturn onNewFrame(GstAppSink* appsink, gpointer self);
    static GstFlowReturn onNewPreview(GstAppSink* appsink, gpointer self);
    static GstPadProbeReturn onDevicePicture(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onPreviewBranch(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onRecordingBranch(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onEncodedVideo(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onAudio(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onFileSinkEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onRecordingBranchIdle(GstPad* pad, GstPadProbeInfo* info, gpointer self);

    PipelineSpec spec_;
    Listener& listener_;
    GstElementPtr pipeline_;
    GstBusPtr bus_;
    guint busWatch_ = 0;
    GstElement* source_ = nullptr;       // owned by the pipeline
    GstElement* audioSource_ = nullptr;  // owned by the pipeline
    GstPadPtr recordingTeePad_;          // tee's pad feeding the recording branch
    GstPadPtr recordingQueuePad_;        // the recording queue's sink pad

    // Shared with the streaming threads.
    mutable std::mutex frameMutex_;
    std::condition_variable frameArrived_;
    GstSamplePtr newestFrame_;
    std::uint64_t frameCount_ = 0;
    std::chrono::steady_clock::time_point newestFrameTime_;
    std::string failureMessage_;
    std::atomic<bool> failed_{false};

    std::mutex previewMutex_;  // guards previewSink_ and latestPreview_ while a picture is handed over
    PreviewSink* previewSink_ = nullptr;
    std::shared_ptr<const PreviewImage> latestPreview_;
    std::atomic<bool> previewWanted_{false};
    std::atomic<bool> previewEnabled_{true};
    std::atomic<int> previewFramesPerSecond_{DisplayOptions{}.previewFramesPerSecond};
    std::atomic<std::int64_t> lastPreviewNs_{-1};

    std::atomic<bool> frameEventsEnabled_{false};
    std::atomic<int> pendingMessages_{0};

    std::atomic<bool> recordingGateOpen_{false};
    std::atomic<bool> recordingBranchClosed_{false};
    std::atomic<std::uint64_t> framesOffered_{0};
    std::atomic<std::uint64_t> framesWritten_{0};
    std::mutex recordingMutex_;
    std::condition_variable recordingFinished_;
    bool fileSinkEos_ = false;
};

}  // namespace quintarn

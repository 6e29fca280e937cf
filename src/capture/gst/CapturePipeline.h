#pragma once

#include "capture/CaptureEvents.h"
#include "capture/gst/GstPointers.h"
#include "capture/gst/NewestFrameTap.h"
#include "capture/gst/PipelinePlan.h"
#include "capture/gst/PreviewTap.h"
#include "capture/gst/RecordingBranch.h"
#include "capture/gst/StreamEventRelay.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace quintarn {

// One running GStreamer pipeline of a device:
//
//   source ! capsfilter [! queue ! jpegdec] ! videoconvert [! AYUV ! videoconvert ! BGRx] ! tee
//     tee. ! appsink          the newest picture, for saves (NewestFrameTap)
//     tee. ! appsink          the live preview (PreviewTap)
//     tee. ! ... ! filesink   the recording, during a capture (RecordingBranch)
//
// Pictures the device marks damaged, and JPEGs cut short, are dropped behind the caps filter.
//
// While live every picture is converted once, to the preview's 32-bit BGRx; during a capture the
// tee passes the device's own format, so the encoder starts from the original pictures.
//
// It reports what happens to the CaptureEvents it is given (OnFrame, OnVideoStream, OnWaveStream)
// and a failure to its failure handler, on the thread that watches its bus; it knows nothing of
// who owns it. Neither may destroy the pipeline from inside the call: a failed pipeline is halted
// and replaced afterwards.
//
// It may be made and started on one thread and then handed over to the window's: the streaming
// threads only store pictures, hand preview pictures to the sink and post messages; the bus watch
// (watchBus) runs on the thread that sets it up. No lock is held while the pipeline changes state.
class CapturePipeline {
public:
    using FailureHandler = std::function<void(const std::string& message)>;

    // Builds the pipeline and runs it until the first picture arrives. Throws CaptureError with
    // GStreamer's message (or a timeout) when the device cannot deliver within `timeout`. A zero
    // `timeout` does not wait: the pipeline is returned playing, and failed() tells later.
    // `whileStarting`, if given, is called once the elements are made and told to play, before
    // the wait for the first picture.
    static std::unique_ptr<CapturePipeline> start(PipelinePlan plan, CaptureEvents& events,
                                                  FailureHandler onFailure, std::chrono::milliseconds timeout,
                                                  const std::function<void()>& whileStarting = {});
    ~CapturePipeline();
    CapturePipeline(const CapturePipeline&) = delete;
    CapturePipeline& operator=(const CapturePipeline&) = delete;

    // From now on the bus's messages are reported on the calling thread's default main context;
    // messages posted before wait on the bus until then. Failures are recorded at once either way
    // (failed()). Call once the pipeline is on the window's thread.
    void watchBus();

    const PipelinePlan& plan() const { return plan_; }
    // The element the device made, for its controls.
    GstElement* sourceElement() const { return source_; }

    // The newest picture for a save; see NewestFrameTap::newest. The picture counts as stale when
    // the device has sent nothing for about 2 s (or three of its frame intervals, if longer).
    GstSamplePtr newestFrame(const PictureArrivals::SaveWait& wait);

    bool failed() const { return newestFrame_.failed(); }
    // Since the newest picture (or the start, before the first).
    std::chrono::steady_clock::duration silentFor() const { return newestFrame_.silentFor(); }
    std::string failureMessage() const { return newestFrame_.failureMessage(); }
    // Stops the streaming threads and releases the device; the pipeline is then dead.
    void halt();

    PreviewTap& preview() { return preview_; }
    void setFrameEventsEnabled(bool enabled) { frameEventsEnabled_ = enabled; }
    // The recording of a pipeline planned with one, else null.
    RecordingBranch* recording() { return recording_.get(); }

private:
    CapturePipeline(PipelinePlan plan, CaptureEvents& events, FailureHandler onFailure);
    void build();
    GstElement* addSourceChain(GstBin* bin, GstElement*& deviceConverter);
    void run(std::chrono::milliseconds timeout, const std::function<void()>& whileStarting);

    static GstBusSyncReply onBusSync(GstBus* bus, GstMessage* message, gpointer self);
    static gboolean onBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    static GstPadProbeReturn onSourcePicture(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onDevicePicture(GstPad* pad, GstPadProbeInfo* info, gpointer self);

    PipelinePlan plan_;
    CaptureEvents& events_;
    FailureHandler onFailure_;
    GstElementPtr pipeline_;
    GstBusPtr bus_;
    guint busWatch_ = 0;
    GstElement* source_ = nullptr;  // owned by the pipeline
    std::unique_ptr<StreamEventRelay> relay_;
    NewestFrameTap newestFrame_;
    PreviewTap preview_{true, 30};
    std::unique_ptr<RecordingBranch> recording_;
    std::atomic<bool> frameEventsEnabled_{false};
};

}  // namespace quintarn

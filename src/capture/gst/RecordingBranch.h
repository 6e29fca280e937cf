#pragma once

#include "capture/gst/GstPointers.h"
#include "capture/gst/PipelinePlan.h"
#include "capture/gst/StreamEventRelay.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace quintarn {

// The recording of a capture, fed by a branch of the tee:
//
//   tee. ! queue ! videoconvert ! encoder ! avimux ! filesink
//   audio source ! audioconvert ! audioresample ! caps ! queue ! avimux
//
// Pictures pass only while its gate is open; finishing puts end-of-stream into the branch so the
// muxer completes the file. Encoded pictures and sound are relayed as OnVideoStream and
// OnWaveStream events.
class RecordingBranch {
public:
    RecordingBranch(RecordingPlan plan, const VideoFormat& format, StreamEventRelay& relay);
    RecordingBranch(const RecordingBranch&) = delete;
    RecordingBranch& operator=(const RecordingBranch&) = delete;

    void attach(GstBin* bin, GstElement* tee);

    // On a streaming thread, for each picture the device delivers.
    void countOfferedPicture();

    void openGate() { gateOpen_ = true; }
    // End-of-stream into the recording branches, then waits until the file is finished
    // (end-of-stream at the file sink), calling `whileWaiting` between short waits. False when it
    // did not finish within `timeout`. A device that failed still lets the file be finished with
    // what reached it.
    bool finish(std::chrono::milliseconds timeout, const std::function<void()>& whileWaiting);
    RecordingStatistics statistics() const { return {framesOffered_.load(), framesWritten_.load()}; }

private:
    GstElement* addEncoder(GstBin* bin);
    void attachAudio(GstBin* bin, GstElement* muxer);
    bool passing() const { return gateOpen_ && !closed_; }

    static GstPadProbeReturn onBranchInput(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onEncodedVideo(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onAudio(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onFileSinkEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onBranchIdle(GstPad* pad, GstPadProbeInfo* info, gpointer self);

    RecordingPlan plan_;
    VideoFormat format_;
    StreamEventRelay& relay_;
    GstElement* audioSource_ = nullptr;  // owned by the pipeline
    GstPadPtr teePad_;                   // tee's pad feeding the branch
    GstPadPtr queuePad_;                 // the branch queue's sink pad

    std::atomic<bool> gateOpen_;
    std::atomic<bool> closed_{false};
    std::atomic<std::uint64_t> framesOffered_{0};
    std::atomic<std::uint64_t> framesWritten_{0};
    std::mutex mutex_;
    std::condition_variable finished_;
    bool fileSinkEnded_ = false;
};

}  // namespace quintarn

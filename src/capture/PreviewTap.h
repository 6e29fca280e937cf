#pragma once

#include "capture/GstPointers.h"
#include "capture/PreviewSink.h"

#include <atomic>
#include <cstdint>
#include <gst/app/gstappsink.h>
#include <memory>
#include <mutex>

namespace quintarn {

// The live preview's branch of a pipeline: an appsink behind the tee whose 32-bit BGRx pictures
// are lent to the PreviewSink as they lie in GStreamer's buffers, at most `framesPerSecond` a
// second by the pictures' own times. The newest picture is kept for a sink still to come.
class PreviewTap {
public:
    enum class Branch {
        // The tee already passes BGRx: pictures go to the sink on the device's thread, as they are.
        Direct,
        // The tee passes the device's format (during a capture): the conversion runs behind a
        // leaky queue of its own, so a slow preview never holds up the recording, and pictures
        // nobody shows are dropped at the tee.
        ConvertedBehindLeakyQueue,
    };

    PreviewTap(bool enabled, int framesPerSecond);
    PreviewTap(const PreviewTap&) = delete;
    PreviewTap& operator=(const PreviewTap&) = delete;

    void attach(GstBin* bin, GstElement* tee, Branch branch);

    // Safe at any time on the window's thread. A new sink is given the newest picture at once;
    // once this returns, the old one is never called again.
    void setSink(PreviewSink* sink);
    void setEnabled(bool enabled);
    void setFramesPerSecond(int framesPerSecond);

private:
    void deliver(GstSample* sample);
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer self);
    static GstPadProbeReturn onBranchInput(GstPad* pad, GstPadProbeInfo* info, gpointer self);

    Branch branch_ = Branch::Direct;
    std::mutex mutex_;  // guards sink_ and latest_ while a picture is handed over
    PreviewSink* sink_ = nullptr;
    std::shared_ptr<const PreviewImage> latest_;
    std::atomic<bool> watched_{false};
    std::atomic<bool> enabled_;
    std::atomic<int> framesPerSecond_;
    std::atomic<std::int64_t> lastShownNs_{-1};
};

}  // namespace quintarn

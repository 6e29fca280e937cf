#pragma once

#include "capture/PreviewDelivery.h"
#include "capture/PreviewRateLimit.h"
#include "capture/gst/GstPointers.h"

#include <gst/app/gstappsink.h>

namespace quintarn {

// The live preview's branch of a pipeline: an appsink behind the tee whose 32-bit BGRx pictures
// are lent to the PreviewSink as they lie in GStreamer's buffers (PreviewDelivery), at most
// `framesPerSecond` a second by the pictures' own times (PreviewRateLimit).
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
    void setSink(PreviewSink* sink) { delivery_.setSink(sink); }
    void setEnabled(bool enabled) { delivery_.setEnabled(enabled); }
    void setFramesPerSecond(int framesPerSecond) { rate_.setFramesPerSecond(framesPerSecond); }

private:
    void deliver(GstSample* sample);
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer self);
    static GstPadProbeReturn onBranchInput(GstPad* pad, GstPadProbeInfo* info, gpointer self);

    Branch branch_ = Branch::Direct;
    PreviewDelivery delivery_;
    PreviewRateLimit rate_;
};

}  // namespace quintarn

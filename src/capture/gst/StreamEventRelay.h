#pragma once

#include "capture/CaptureEvents.h"

#include <atomic>
#include <gst/gst.h>

namespace quintarn {

// Brings the buffers that the streaming threads see to the window's thread as the control's
// OnFrame, OnVideoStream and OnWaveStream events: posted as application messages on the
// pipeline's bus, delivered by its watch.
class StreamEventRelay {
public:
    enum class Kind { Frame, VideoStream, WaveStream };

    // `pipeline` posts the messages; not owned, it must outlive the relay's use.
    explicit StreamEventRelay(GstElement* pipeline) : pipeline_(pipeline) {}

    // On a streaming thread. Skipped while too many wait on the bus, so a blocked window never
    // piles up pictures.
    void post(Kind kind, GstBuffer* buffer);

    // On the window's thread, for every message of the bus: raises the event a posted message
    // stands for. False for other messages.
    bool deliver(GstMessage* message, CaptureEvents& events);

private:
    // Events waiting on the bus at most.
    static constexpr int kMostPendingMessages = 8;

    GstElement* pipeline_;
    std::atomic<int> pending_{0};
};

}  // namespace quintarn

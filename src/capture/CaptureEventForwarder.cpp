/*
 * Passes each event on to the window's sink and drops it when no sink is set, so the control's
 * parts can raise events without checking. OnFrame also reads the shared settings'
 * frameEventsEnabled at the moment of forwarding.
 */
#include "capture/CaptureEventForwarder.h"

namespace quintarn {

void CaptureEventForwarder::OnStatus(std::int32_t code, const std::string& text)
{
    if (sink_ != nullptr) {
        sink_->OnStatus(code, text);
    }
}

void CaptureEventForwarder::OnError(std::int32_t code, const std::string& text)
{
    if (sink_ != nullptr) {
        sink_->OnError(code, text);
    }
}

void CaptureEventForwarder::OnYield()
{
    if (sink_ != nullptr) {
        sink_->OnYield();
    }
}

void CaptureEventForwarder::OnFrame(const VideoHeader& header)
{
    // Frame events already on their way when they were switched off are not raised.
    if (sink_ != nullptr && settings_.frameEventsEnabled) {
        // The flag is read through a reference to the control's settings, so
        // setFrameEventsEnabled() takes effect on the next frame.
        sink_->OnFrame(header);
    }
}

void CaptureEventForwarder::OnVideoStream(const BufferHeader& header)
{
    if (sink_ != nullptr) {
        sink_->OnVideoStream(header);
    }
}

void CaptureEventForwarder::OnWaveStream(const BufferHeader& header)
{
    if (sink_ != nullptr) {
        sink_->OnWaveStream(header);
    }
}

void CaptureEventForwarder::OnCaptureControl()
{
    if (sink_ != nullptr) {
        sink_->OnCaptureControl();
    }
}

}  // namespace quintarn

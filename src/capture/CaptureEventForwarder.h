#pragma once

#include "capture/CaptureEvents.h"
#include "capture/CaptureSettings.h"

namespace quintarn {

// The control's events as its parts raise them, passed on to the window's event sink when one
// is set (and frame events only while they are enabled).
class CaptureEventForwarder final : public CaptureEvents {
public:
    explicit CaptureEventForwarder(const CaptureSettings& settings) : settings_(settings) {}

    void setSink(CaptureEvents* sink) { sink_ = sink; }
    bool hasSink() const { return sink_ != nullptr; }

    void OnStatus(std::int32_t code, const std::string& text) override;
    void OnError(std::int32_t code, const std::string& text) override;
    void OnYield() override;
    void OnFrame(const VideoHeader& header) override;
    void OnVideoStream(const BufferHeader& header) override;
    void OnWaveStream(const BufferHeader& header) override;
    void OnCaptureControl() override;

private:
    const CaptureSettings& settings_;
    CaptureEvents* sink_ = nullptr;
};

}  // namespace quintarn

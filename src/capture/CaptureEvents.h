#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quintarn {

// One video frame as the control hands it to OnFrame / OnVideoStream. Valid only during the call.
struct VideoHeader {
    const std::uint8_t* data = nullptr;
    std::size_t bytesUsed = 0;
    std::int64_t timestampUs = 0;  // presentation time, microseconds since the stream began
    std::uint32_t flags = 0;
};

// One audio or video buffer during a capture. Valid only during the call.
struct BufferHeader {
    const std::uint8_t* data = nullptr;
    std::size_t bytesUsed = 0;
    std::int64_t timestampUs = 0;
};

// The control's events. Every one arrives on the window's thread.
class CaptureEvents {
public:
    virtual ~CaptureEvents() = default;
    virtual void OnStatus(std::int32_t code, const std::string& text) = 0;
    virtual void OnError(std::int32_t code, const std::string& text) = 0;
    // Raised while the control is busy inside a call (a capture); the window lets pending events run.
    virtual void OnYield() = 0;
    virtual void OnFrame(const VideoHeader& header) = 0;
    virtual void OnVideoStream(const BufferHeader& header) = 0;
    virtual void OnWaveStream(const BufferHeader& header) = 0;
    // Raised once the preroll of a precisely controlled capture is complete; the control then
    // waits for ProceedCapture or AbortCapture.
    virtual void OnCaptureControl() = 0;
};

}  // namespace quintarn

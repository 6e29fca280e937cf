/*
 * Records every capture event into public lists and counters that tests read directly. Statuses
 * and errors keep code and text in arrival order, while frames, buffers and yields are only
 * counted. Yield and capture-control events count first and then run an optional hook, so the hook
 * sees a count that includes its own event.
 */
#pragma once

#include "capture/CaptureEvents.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quintarn::testing {

// Records every event of the control; hooks let a test act as the window would.
class RecordingEvents : public CaptureEvents {
public:
    struct Report {
        std::int32_t code;
        std::string text;
    };
    void OnStatus(std::int32_t code, const std::string& text) override { statuses.push_back({code, text}); }
    void OnError(std::int32_t code, const std::string& text) override { errors.push_back({code, text}); }
    void OnYield() override
    {
        ++yields;
        if (onYield) {
            onYield();
        }
    }
    void OnFrame(const VideoHeader& header) override
    {
        ++frames;
        // Overwritten on each frame; zero until the first.
        lastFrameBytes = header.bytesUsed;
    }
    // The buffer itself is not kept.
    void OnVideoStream(const BufferHeader&) override { ++videoBuffers; }
    void OnWaveStream(const BufferHeader&) override { ++waveBuffers; }
    void OnCaptureControl() override
    {
        ++captureControls;
        if (onCaptureControl) {
            onCaptureControl();
        }
    }
    bool hasStatus(std::int32_t code) const;

    std::vector<Report> statuses;
    std::vector<Report> errors;
    int yields = 0;
    int frames = 0;
    std::size_t lastFrameBytes = 0;
    int videoBuffers = 0;
    int waveBuffers = 0;
    int captureControls = 0;
    std::function<void()> onYield;
    std::function<void()> onCaptureControl;
};

}  // namespace quintarn::testing

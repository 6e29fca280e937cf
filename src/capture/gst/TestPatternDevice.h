#pragma once

#include "capture/gst/CaptureDevice.h"

#include <memory>

namespace quintarn {

// The built-in test pattern: a live, moving GStreamer videotestsrc picture that needs no camera.
// It offers the usual camera formats (YUY2, I420, NV12, RGB, BGR and Motion-JPEG, which it encodes
// itself so the decoding path runs too) at several sizes and rates, and two controls (the
// picture and its horizontal speed) that a source dialog can change while it runs. The controls'
// values outlive a change of format.
class TestPatternDevice : public CaptureDevice {
public:
    static constexpr const char* kDisplayName = "Test Pattern";
    static constexpr int kDefaultPattern = 0;          // SMPTE colour bars
    static constexpr int kDefaultHorizontalSpeed = 4;  // pixels a frame, so that frames differ

    TestPatternDevice();

    std::string displayName() const override;
    std::string location() const override;
    // 640 x 480 YUY2 at 30 frames a second: a synthetic picture gains nothing from a larger size,
    // and a program run without a camera stays light.
    VideoFormat defaultFormat() const override;
    std::vector<VideoFormat> formats() const override;
    GstElementPtr createSource(const VideoFormat& format) override;
    std::unique_ptr<DeviceControlSet> controls(GstElement* runningSource) override;
    int settleFrames() const override;
    bool exposureSettles() const override { return false; }

    struct ControlValues {
        int pattern = kDefaultPattern;
        int horizontalSpeed = kDefaultHorizontalSpeed;
    };

private:
    std::shared_ptr<ControlValues> values_;
};

}  // namespace quintarn

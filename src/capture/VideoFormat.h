#pragma once

#include <string>

namespace quintarn {

// One way a device can deliver pictures: its pixel format, size and frame rate.
// `pixelFormat` is GStreamer's raw format name ("YUY2", "NV12", "RGB", "I420", ...) or "MJPG" for
// Motion-JPEG (image/jpeg). The frame rate is fpsNumerator / fpsDenominator frames a second.
struct VideoFormat {
    std::string pixelFormat;
    int width = 0;
    int height = 0;
    int fpsNumerator = 0;
    int fpsDenominator = 1;

    bool isMotionJpeg() const { return pixelFormat == "MJPG"; }
    double framesPerSecond() const
    {
        return fpsDenominator > 0 ? static_cast<double>(fpsNumerator) / fpsDenominator : 0.0;
    }
    // "YUY2 640 x 480, 30 fps"
    std::string describe() const;

    friend bool operator==(const VideoFormat&, const VideoFormat&) = default;
};

}  // namespace quintarn

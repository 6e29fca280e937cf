#pragma once

#include "capture/mf/SyntheticPicture.h"

#include <atomic>

namespace quintarn {

// The built-in test pattern's picture on Windows: seven vertical bars of 75 % colour (white,
// yellow, cyan, green, magenta, red, blue, as on a test card), moving left `horizontalSpeed`
// pixels a picture so that pictures differ (ColourBarsControls sets the speed). Offered as cameras offer
// pictures: 32-bit RGB, YUY2 and NV12 at the usual sizes and 30, 15 and 5 frames a second.
class ColourBarsPicture : public SyntheticPicture {
public:
    static constexpr int kDefaultHorizontalSpeed = 4;  // pixels a picture, as the GStreamer build's

    explicit ColourBarsPicture(int horizontalSpeed = kDefaultHorizontalSpeed)
        : horizontalSpeed_(horizontalSpeed)
    {
    }

    // The colour of column `x` of picture `number`, 0xRRGGBB.
    static std::uint32_t colourAt(int x, int width, std::uint64_t number, int horizontalSpeed);

    std::vector<VideoFormat> formats() const override;
    bool paint(std::uint64_t number, int width, int height, std::uint8_t* rows, int strideBytes) override;

    void setHorizontalSpeed(int pixels) { horizontalSpeed_ = pixels; }
    int horizontalSpeed() const { return horizontalSpeed_; }

private:
    std::atomic<int> horizontalSpeed_;
};

}  // namespace quintarn

/*
 * Offers the test pattern's horizontal speed as its only control, read from and written to the
 * shared ColourBarsPicture. setValue() refuses any other id, and any speed outside -20 to 20
 * inclusive, before the picture sees it.
 */
#include "capture/mf/ColourBarsControls.h"

#include "capture/CaptureError.h"

#include <string>

namespace quintarn {
namespace {

constexpr std::int32_t kFastestPixels = 20;

}  // namespace

std::vector<DeviceControl> ColourBarsControls::controls()
{
    DeviceControl speed;
    speed.id = kHorizontalSpeedId;
    speed.name = "Horizontal speed, pixels a frame";
    speed.kind = DeviceControl::Kind::Integer;
    speed.minimum = -kFastestPixels;
    speed.maximum = kFastestPixels;
    speed.defaultValue = ColourBarsPicture::kDefaultHorizontalSpeed;
    // The value is read from the picture on each call, so the listing shows the speed the picture
    // has now.
    speed.value = picture_->horizontalSpeed();
    return {speed};
}

void ColourBarsControls::setValue(std::uint32_t id, std::int32_t value)
{
    if (id != kHorizontalSpeedId) {
        throw CaptureError("The test pattern has no control " + std::to_string(id));
    }
    if (value < -kFastestPixels || value > kFastestPixels) {
        throw CaptureError("The test pattern does not accept " + std::to_string(value) +
                           " for Horizontal speed, pixels a frame");
    }
    picture_->setHorizontalSpeed(value);
}

}  // namespace quintarn

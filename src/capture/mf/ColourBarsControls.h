#pragma once

#include "capture/DeviceControlSet.h"
#include "capture/mf/ColourBarsPicture.h"

#include <memory>

namespace quintarn {

// The Windows test pattern's Camera Settings: how fast its bars move, -20 to 20 pixels a picture
// (negative: to the right), as the GStreamer build's test pattern offers. The speed belongs to the
// picture, so it outlives a change of format.
class ColourBarsControls final : public DeviceControlSet {
public:
    static constexpr std::uint32_t kHorizontalSpeedId = 1;

    explicit ColourBarsControls(std::shared_ptr<ColourBarsPicture> picture) : picture_(std::move(picture)) {}

    std::vector<DeviceControl> controls() override;
    void setValue(std::uint32_t id, std::int32_t value) override;

private:
    std::shared_ptr<ColourBarsPicture> picture_;
};

}  // namespace quintarn

#pragma once

#include "capture/DeviceControlSet.h"
#include "capture/gst/GstPointers.h"
#include "capture/gst/TestPatternDevice.h"

#include <memory>

namespace quintarn {

// The test pattern's controls, applied to the running videotestsrc through its properties and
// remembered by the device for the next pipeline.
class TestPatternControls : public DeviceControlSet {
public:
    static constexpr std::uint32_t kPatternId = 1;
    static constexpr std::uint32_t kHorizontalSpeedId = 2;

    TestPatternControls(GstElementPtr videoTestSource,
                        std::shared_ptr<TestPatternDevice::ControlValues> values);

    std::vector<DeviceControl> controls() override;
    void setValue(std::uint32_t id, std::int32_t value) override;

private:
    GstElementPtr source_;
    std::shared_ptr<TestPatternDevice::ControlValues> values_;
};

}  // namespace quintarn

#pragma once

#include "capture/DeviceControlSet.h"

#include <cstdint>
#include <map>
#include <memory>

namespace quintarn {

// A device's controls that remember every value the user sets, so a camera that is connected
// again (after it was unplugged, or restarted) gets the same settings back.
class RememberedControlSet final : public DeviceControlSet {
public:
    using Values = std::map<std::uint32_t, std::int32_t>;

    // `remembered` outlives the set; the values in it are applied now, as far as the device takes
    // them (one it refuses keeps the device's own).
    RememberedControlSet(std::unique_ptr<DeviceControlSet> controls, Values& remembered);

    std::vector<DeviceControl> controls() override { return controls_->controls(); }
    void setValue(std::uint32_t id, std::int32_t value) override;

private:
    std::unique_ptr<DeviceControlSet> controls_;
    Values& remembered_;
};

}  // namespace quintarn

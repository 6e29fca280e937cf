#pragma once

#include "capture/CaptureError.h"
#include "capture/DeviceControlSet.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace quintarn::testing {

// A camera's controls in memory, one of each kind, for the Camera Settings dialogs of every
// toolkit: exposure time is inactive while exposure is automatic (and refuses values then), and
// brightness refuses values above 200 as some drivers do despite their range. Records every value
// it is given.
class MemoryControlSet : public DeviceControlSet {
public:
    enum : std::uint32_t { kBrightness = 1, kAutoExposure = 2, kExposure = 3, kBacklight = 4, kReset = 5 };
    // The automatic exposure's two modes.
    static constexpr std::int32_t kManual = 1;
    static constexpr std::int32_t kAperturePriority = 3;

    MemoryControlSet()
    {
        add({kBrightness, "Brightness", DeviceControl::Kind::Integer, 0, 255, 1, 128, 128, {}, false});
        add({kAutoExposure,
             "Auto Exposure",
             DeviceControl::Kind::Menu,
             1,
             3,
             1,
             kAperturePriority,
             kAperturePriority,
             {{kManual, "Manual"}, {kAperturePriority, "Aperture Priority"}},
             false});
        add({kExposure, "Exposure Time", DeviceControl::Kind::Integer, 3, 2047, 1, 250, 250, {}, false});
        add({kBacklight, "Backlight Compensation", DeviceControl::Kind::Boolean, 0, 1, 1, 0, 0, {}, false});
        add({kReset, "Reset Pan/Tilt", DeviceControl::Kind::Button, 0, 0, 0, 0, 0, {}, false});
    }
    std::vector<DeviceControl> controls() override
    {
        std::vector<DeviceControl> list;
        for (auto [id, control] : controls_) {
            control.inactive = id == kExposure && controls_[kAutoExposure].value == kAperturePriority;
            list.push_back(control);
        }
        return list;
    }
    void setValue(std::uint32_t id, std::int32_t value) override
    {
        applied.emplace_back(id, value);
        if (id == kBrightness && value > 200) {
            throw CaptureError("Cannot set Brightness of /dev/video0: Numerical result out of range");
        }
        if (id == kExposure && controls_[kAutoExposure].value == kAperturePriority) {
            throw CaptureError("Cannot set Exposure Time of /dev/video0: Permission denied");
        }
        controls_[id].value = value;
    }
    std::int32_t value(std::uint32_t id) { return controls_[id].value; }

    std::vector<std::pair<std::uint32_t, std::int32_t>> applied;

private:
    void add(DeviceControl control) { controls_[control.id] = control; }
    std::map<std::uint32_t, DeviceControl> controls_;
};

}  // namespace quintarn::testing

#include "capture/ControlRestoreOrder.h"

#include <algorithm>
#include <cstdint>
#include <linux/videodev2.h>

namespace quintarn {
namespace {

struct AutomaticControl {
    std::uint32_t id;
    std::vector<std::uint32_t> manualPartners;
};

// V4L2's automatic controls and the manual ones they take over.
const std::vector<AutomaticControl>& automaticControls()
{
    static const std::vector<AutomaticControl> table{
        {V4L2_CID_FOCUS_AUTO, {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_RELATIVE}},
        {V4L2_CID_EXPOSURE_AUTO, {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE, V4L2_CID_IRIS_ABSOLUTE}},
        {V4L2_CID_AUTOGAIN, {V4L2_CID_GAIN}},
        {V4L2_CID_AUTO_WHITE_BALANCE,
         {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_RED_BALANCE, V4L2_CID_BLUE_BALANCE}},
        {V4L2_CID_HUE_AUTO, {V4L2_CID_HUE}},
        {V4L2_CID_AUTOBRIGHTNESS, {V4L2_CID_BRIGHTNESS}},
    };
    return table;
}

}  // namespace

std::vector<DeviceControl> ControlRestoreOrder::of(const std::vector<DeviceControl>& controls)
{
    std::vector<DeviceControl> ordered;
    std::vector<bool> placed(controls.size(), false);
    const auto place = [&](std::uint32_t id) {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (!placed[i] && controls[i].id == id) {
                placed[i] = true;
                ordered.push_back(controls[i]);
            }
        }
    };
    for (const AutomaticControl& automatic : automaticControls()) {
        const bool present = std::any_of(controls.begin(), controls.end(), [&](const DeviceControl& control) {
            return control.id == automatic.id;
        });
        if (!present) {
            continue;
        }
        place(automatic.id);
        for (std::uint32_t partner : automatic.manualPartners) {
            place(partner);
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!placed[i]) {
            ordered.push_back(controls[i]);
        }
    }
    std::erase_if(ordered,
                  [](const DeviceControl& control) { return control.kind == DeviceControl::Kind::Button; });
    return ordered;
}

}  // namespace quintarn

/*
 * Reorders a control list so that each automatic control comes right before the manual controls it
 * governs. Controls that are no one's automatic control keep their relative order at the end, and
 * buttons are dropped. For example, [focus (automaticId 7), autofocus (id 7), gain] becomes
 * [autofocus, focus, gain].
 */
#include "capture/ControlRestoreOrder.h"

#include <algorithm>

namespace quintarn {

std::vector<DeviceControl> ControlRestoreOrder::of(const std::vector<DeviceControl>& controls)
{
    std::vector<DeviceControl> ordered;
    std::vector<bool> placed(controls.size(), false);
    // Scans the whole list for each candidate, so the cost grows with the square of the control
    // count.
    const auto isAutomatic = [&](const DeviceControl& candidate) {
        return std::any_of(controls.begin(), controls.end(), [&](const DeviceControl& control) {
            return control.automaticId != 0 && control.automaticId == candidate.id;
        });
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // A control already placed as some other control's partner is skipped here, even if it is
        // automatic itself; its own partners then fall to the last pass.
        if (placed[i] || !isAutomatic(controls[i])) {
            continue;
        }
        placed[i] = true;
        ordered.push_back(controls[i]);
        for (std::size_t j = 0; j < controls.size(); ++j) {
            if (!placed[j] && controls[j].automaticId == controls[i].id) {
                placed[j] = true;
                ordered.push_back(controls[j]);
            }
        }
    }
    // Everything not placed keeps the device's order.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!placed[i]) {
            ordered.push_back(controls[i]);
        }
    }
    // Buttons are removed only after ordering, so an automatic button's partners still follow its
    // slot.
    std::erase_if(ordered,
                  [](const DeviceControl& control) { return control.kind == DeviceControl::Kind::Button; });
    return ordered;
}

}  // namespace quintarn

#include "capture/RememberedControlSet.h"

#include <exception>

namespace quintarn {

RememberedControlSet::RememberedControlSet(std::unique_ptr<DeviceControlSet> controls, Values& remembered)
    : controls_(std::move(controls)), remembered_(remembered)
{
    for (const auto& [id, value] : remembered_) {
        try {
            controls_->setValue(id, value);
        } catch (const std::exception&) {
            // The device decides; the user still sees its own value in the dialog.
        }
    }
}

void RememberedControlSet::setValue(std::uint32_t id, std::int32_t value)
{
    controls_->setValue(id, value);
    remembered_[id] = value;
}

}  // namespace quintarn

/*
 * Two controls of the test source element: a pattern menu built from the element's enum property,
 * and a horizontal speed from -20 to 20. Both values are read from the element each time
 * controls() runs. setValue checks a value against that list, sets the property, and records it in
 * the shared ControlValues.
 */
#include "capture/TestPatternControls.h"

#include "capture/CaptureError.h"

#include <algorithm>
#include <string>

namespace quintarn {

TestPatternControls::TestPatternControls(GstElementPtr videoTestSource,
                                         std::shared_ptr<TestPatternDevice::ControlValues> values)
    : source_(std::move(videoTestSource)), values_(std::move(values))
{
}

std::vector<DeviceControl> TestPatternControls::controls()
{
    std::vector<DeviceControl> result;

    DeviceControl pattern;
    pattern.id = kPatternId;
    pattern.name = "Pattern";
    pattern.kind = DeviceControl::Kind::Menu;
    pattern.defaultValue = TestPatternDevice::kDefaultPattern;
    // One gint serves both reads; the current values come from the element, not from values_.
    gint current = 0;
    g_object_get(source_.get(), "pattern", &current, nullptr);
    pattern.value = current;
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(source_.get()), "pattern");
    // Without an enum spec the menu stays empty, so setValue refuses every pattern value.
    if (spec != nullptr && G_IS_PARAM_SPEC_ENUM(spec)) {
        GEnumClass* values = G_PARAM_SPEC_ENUM(spec)->enum_class;
        for (guint i = 0; i < values->n_values; ++i) {
            // Each item pairs the enum value with its nick.
            pattern.menuItems.emplace_back(values->values[i].value, values->values[i].value_nick);
        }
        pattern.minimum = values->minimum;
        pattern.maximum = values->maximum;
    }
    result.push_back(pattern);

    DeviceControl speed;
    speed.id = kHorizontalSpeedId;
    speed.name = "Horizontal Speed";
    speed.kind = DeviceControl::Kind::Integer;
    speed.minimum = -20;
    speed.maximum = 20;
    speed.defaultValue = TestPatternDevice::kDefaultHorizontalSpeed;
    g_object_get(source_.get(), "horizontal-speed", &current, nullptr);
    speed.value = current;
    result.push_back(speed);
    return result;
}

void TestPatternControls::setValue(std::uint32_t id, std::int32_t value)
{
    // The list is rebuilt to find the control, so the check uses the element's current enum and
    // limits.
    for (const DeviceControl& control : controls()) {
        if (control.id != id) {
            continue;
        }
        // A menu value must equal one of the items, so a gap in the enum is refused; an integer
        // must lie within minimum..maximum, so a speed of 21 is refused.
        const bool valid = control.kind == DeviceControl::Kind::Menu
                               ? std::any_of(control.menuItems.begin(), control.menuItems.end(),
                                             [&](const auto& item) { return item.first == value; })
                               : value >= control.minimum && value <= control.maximum;
        if (!valid) {
            throw CaptureError("The test pattern does not accept " + std::to_string(value) + " for " +
                               control.name);
        }
        // An id that matched but is not the pattern is the speed, since controls() lists only
        // these two.
        if (id == kPatternId) {
            g_object_set(source_.get(), "pattern", value, nullptr);
            values_->pattern = value;
        } else {
            g_object_set(source_.get(), "horizontal-speed", value, nullptr);
            values_->horizontalSpeed = value;
        }
        return;
    }
    throw CaptureError("The test pattern has no control " + std::to_string(id));
}

}  // namespace quintarn

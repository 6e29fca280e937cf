/*
 * Lists and changes the test pattern's two controls by reading and writing properties on a running
 * videotestsrc element. controls() builds each DeviceControl from the element's current property
 * values and takes the pattern menu from the property's enum class. setValue() checks a value
 * against a freshly built list, then writes it both to the element and to the shared
 * ControlValues, so that a pipeline the device builds later starts from the same settings.
 */
#include "capture/gst/TestPatternControls.h"

#include "capture/CaptureError.h"

#include <algorithm>
#include <map>
#include <string>

namespace quintarn {
namespace {

// Names a person reads for videotestsrc's patterns, by GStreamer's short names. A pattern missing
// here (a newer GStreamer's) keeps GStreamer's own description.
std::string patternLabel(const GEnumValue& pattern)
{
    // Built once, on the first call, and keyed by each enum value's nick.
    static const std::map<std::string, std::string> labels = {
        {"smpte", "SMPTE colour bars"},
        {"snow", "Random noise (snow)"},
        {"black", "Black"},
        {"white", "White"},
        {"red", "Red"},
        {"green", "Green"},
        {"blue", "Blue"},
        {"checkers-1", "Checkers, 1 pixel"},
        {"checkers-2", "Checkers, 2 pixels"},
        {"checkers-4", "Checkers, 4 pixels"},
        {"checkers-8", "Checkers, 8 pixels"},
        {"circular", "Circles"},
        {"blink", "Blinking black and white"},
        {"smpte75", "SMPTE colour bars, 75 % bright"},
        {"zone-plate", "Zone plate"},
        {"gamut", "Gamut checkers"},
        {"chroma-zone-plate", "Colour zone plate"},
        {"solid-color", "Solid colour"},
        {"ball", "Moving ball"},
        {"smpte100", "SMPTE colour bars, 100 % bright"},
        {"bar", "Bar"},
        {"pinwheel", "Pinwheel"},
        {"spokes", "Spokes"},
        {"gradient", "Gradient"},
        {"colors", "All colours"},
        {"smpte-rp-219", "SMPTE RP 219 colour bars"},
    };
    // An unknown nick falls back to value_name, GStreamer's own description of that value.
    const auto found = labels.find(pattern.value_nick);
    return found != labels.end() ? found->second : std::string(pattern.value_name);
}

}  // namespace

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
    // One gint is reused for both properties, since g_object_get writes an int for each.
    gint current = 0;
    g_object_get(source_.get(), "pattern", &current, nullptr);
    pattern.value = current;
    // The menu comes from the element's class, so every pattern this GStreamer has is offered. If
    // the property is missing or is not an enum, the menu stays empty, and setValue then rejects
    // every pattern value.
    GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(source_.get()), "pattern");
    if (property != nullptr && G_IS_PARAM_SPEC_ENUM(property)) {
        GEnumClass* values = G_PARAM_SPEC_ENUM(property)->enum_class;
        for (guint i = 0; i < values->n_values; ++i) {
            pattern.menuItems.emplace_back(values->values[i].value, patternLabel(values->values[i]));
        }
        pattern.minimum = values->minimum;
        pattern.maximum = values->maximum;
    }
    result.push_back(pattern);

    DeviceControl speed;
    speed.id = kHorizontalSpeedId;
    speed.name = "Horizontal speed, pixels a frame";
    speed.kind = DeviceControl::Kind::Integer;
    // A fixed range that setValue enforces; the element's own limits are not consulted.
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
    // The list is rebuilt on each call, so validation always uses the element's current menu and
    // these ranges.
    for (const DeviceControl& control : controls()) {
        if (control.id != id) {
            continue;
        }
        // A menu value must equal one item's enum value exactly, so gaps in the enum numbering are
        // rejected. An integer value must lie in the inclusive range: for the speed, 20 passes and
        // 21 throws.
        const bool valid = control.kind == DeviceControl::Kind::Menu
                               ? std::any_of(control.menuItems.begin(), control.menuItems.end(),
                                             [&](const auto& item) { return item.first == value; })
                               : value >= control.minimum && value <= control.maximum;
        if (!valid) {
            throw CaptureError("The test pattern does not accept " + std::to_string(value) + " for " +
                               control.name);
        }
        // Only the two ids that controls() lists reach this point, so any id other than the
        // pattern's is the speed.
        if (id == kPatternId) {
            g_object_set(source_.get(), "pattern", value, nullptr);
            // The shared values change after the element does, so a rejected or thrown set leaves
            // both untouched.
            values_->pattern = value;
        } else {
            g_object_set(source_.get(), "horizontal-speed", value, nullptr);
            values_->horizontalSpeed = value;
        }
        return;
    }
    // Reached for any id that controls() does not list, for example 3.
    throw CaptureError("The test pattern has no control " + std::to_string(id));
}

}  // namespace quintarn

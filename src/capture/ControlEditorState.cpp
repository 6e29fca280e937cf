/*
 * Works out how Camera Settings shows one device control, turning the device's raw description
 * into editor-ready values. The range and step are clamped so the editor always has a usable
 * range, and the menu's value is matched to an entry's position.
 */
#include "capture/ControlEditorState.h"

#include <algorithm>

namespace quintarn {

ControlEditorState::Editor ControlEditorState::editorFor(DeviceControl::Kind kind)
{
    switch (kind) {
    case DeviceControl::Kind::Integer:
        return Editor::SliderAndNumber;
    case DeviceControl::Kind::Boolean:
        return Editor::CheckBox;
    case DeviceControl::Kind::Menu:
        return Editor::List;
    case DeviceControl::Kind::Button:
        return Editor::PushButton;
    }
    // Reached only for a kind value outside the four enumerators; it gets the integer editor.
    return Editor::SliderAndNumber;
}

ControlEditorState ControlEditorState::of(const DeviceControl& control)
{
    ControlEditorState state;
    state.id = control.id;
    state.name = control.name;
    state.editor = editorFor(control.kind);
    state.enabled = !control.inactive;
    state.minimum = control.minimum;
    // A device reporting maximum below minimum gets a one-value range: minimum 10, maximum 5 gives
    // 10 to 10.
    state.maximum = std::max(control.minimum, control.maximum);
    // A step of 0 or less would leave the slider unable to move, so it becomes 1.
    state.step = std::max<std::int32_t>(1, control.step);
    state.value = control.value;
    // Quotes the device's own figures, before the clamping above.
    state.rangeHint = std::to_string(control.minimum) + " to " + std::to_string(control.maximum) +
                      ", default " + std::to_string(control.defaultValue);
    // Any nonzero value ticks the box, not only 1.
    state.ticked = control.value != 0;
    for (std::size_t index = 0; index < control.menuItems.size(); ++index) {
        const auto& [value, label] = control.menuItems[index];
        state.listLabels.push_back(label);
        // With duplicate values the first entry wins; no match leaves -1.
        if (value == control.value && state.listIndex < 0) {
            state.listIndex = static_cast<int>(index);
        }
    }
    return state;
}

}  // namespace quintarn

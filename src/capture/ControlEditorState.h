#pragma once

#include "capture/DeviceControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quintarn {

// How Camera Settings shows one of the device's controls, whatever toolkit draws it: which editor
// the control gets, its range, what the editor shows now and whether it may change now.
struct ControlEditorState {
    enum class Editor {
        SliderAndNumber,  // an integer: a slider beside a number field, both over the range
        CheckBox,         // a boolean
        List,             // a menu: a drop-down list of its entries
        PushButton,       // an action (pressing it is the value)
    };

    static Editor editorFor(DeviceControl::Kind kind);
    // The state of `control` as the device reported it.
    static ControlEditorState of(const DeviceControl& control);

    std::uint32_t id = 0;
    std::string name;
    Editor editor = Editor::SliderAndNumber;
    // False while the device ignores the control (exposure time under automatic exposure).
    bool enabled = true;

    // SliderAndNumber: the range, the steps the slider and the number's arrows move by (at least 1)
    // and the value; what the field's tip says ("0 to 255, default 128").
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t step = 1;
    std::int32_t value = 0;
    std::string rangeHint;
    // CheckBox: whether it is ticked.
    bool ticked = false;
    // List: the entries' labels in the device's order, the one of the value (-1 when the value is
    // none of them), and whether the entries differ from those of the previous reading (a device
    // may change one control's menu with another), so the list is filled again.
    std::vector<std::string> listLabels;
    int listIndex = -1;
    bool listChanged = false;
};

}  // namespace quintarn

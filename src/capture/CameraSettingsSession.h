#pragma once

#include "capture/ControlEditorState.h"
#include "capture/DeviceControlSet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quintarn {

// The behaviour of one opening of Camera Settings, for every toolkit that draws it: the device's
// controls as editors, each change applied to the running device at once and every control read
// again after it (one control can change another: automatic exposure makes the exposure time
// inactive, a camera may change a range or a menu), a value the device refuses told as an error
// while the editor shows the device's value again, Defaults, and Cancel putting back the values
// found on opening (automatic controls before their manual partners: see ControlRestoreOrder).
//
// A view builds one editor per entry of editors() when it opens, and after each of the changes
// below shows editors() and errorText() again.
class CameraSettingsSession {
public:
    // Reads the controls as they are on opening; changes nothing.
    explicit CameraSettingsSession(DeviceControlSet& controls);

    // The editors in the device's order, as of the latest reading.
    const std::vector<ControlEditorState>& editors() const { return editors_; }
    // The editor of control `id`; null when the device has no such control.
    const ControlEditorState* editorOf(std::uint32_t id) const;
    // Why the device refused the latest change; empty once it took one.
    const std::string& errorText() const { return error_; }

    // Applies `value` to control `id`.
    void apply(std::uint32_t id, std::int32_t value);
    void setTicked(std::uint32_t id, bool ticked);
    // The list's entry at `index` (into the editor's listLabels); an index outside it is ignored.
    void chooseListEntry(std::uint32_t id, int index);
    void press(std::uint32_t id);
    // A number typed into the control's field. Only a whole number within the control's range is
    // applied (a half-typed "-" or a value beyond it waits for more typing); whether it was.
    bool typeNumber(std::uint32_t id, std::string_view text);
    // Every control that may change now back to its default.
    void restoreDefaults();
    // Cancel: the values found on opening. A control that refuses is left as the device has it.
    void restoreOpened();

private:
    void setValue(std::uint32_t id, std::int32_t value);
    // Reads every control again into editors().
    void readAgain();
    const DeviceControl* latest(std::uint32_t id) const;

    DeviceControlSet& controls_;
    std::vector<DeviceControl> opened_;
    std::vector<DeviceControl> latest_;
    std::vector<ControlEditorState> editors_;
    std::string error_;
};

}  // namespace quintarn

/*
 * Turns each edit in the Camera Settings view into a write to the device followed by a full
 * re-read, so the editors show what the device reports rather than what was entered. The
 * constructor keeps two copies of the controls: the opening values that Cancel goes back to, and
 * the latest reading. readAgain() replaces the latest reading and rebuilds every editor from it.
 * setValue() is the one place where a refusal becomes errorText(), and apply() pairs it with
 * readAgain(). restoreDefaults() and restoreOpened() write several controls in turn.
 */
#include "capture/CameraSettingsSession.h"

#include "capture/CaptureError.h"
#include "capture/ControlRestoreOrder.h"
#include "capture/TypedWholeNumber.h"

#include <algorithm>

namespace quintarn {

// latest_ is copied from opened_ in the initialiser list, which works because opened_ is declared
// first and so is already filled.
CameraSettingsSession::CameraSettingsSession(DeviceControlSet& controls)
    : controls_(controls), opened_(controls.controls()), latest_(opened_)
{
    for (const DeviceControl& control : opened_) {
        editors_.push_back(ControlEditorState::of(control));
        editors_.back().listChanged = true;  // the view fills every list once
    }
}

const ControlEditorState* CameraSettingsSession::editorOf(std::uint32_t id) const
{
    const auto found = std::find_if(editors_.begin(), editors_.end(),
                                    [id](const ControlEditorState& editor) { return editor.id == id; });
    // editors_ only grows in the constructor, so this pointer stays valid across readAgain(),
    // although the editor it points at is replaced there.
    return found != editors_.end() ? &*found : nullptr;
}

const DeviceControl* CameraSettingsSession::latest(std::uint32_t id) const
{
    const auto found = std::find_if(latest_.begin(), latest_.end(),
                                    [id](const DeviceControl& control) { return control.id == id; });
    // The pointer is into latest_, which readAgain() replaces whole, so it must not be held across
    // a change.
    return found != latest_.end() ? &*found : nullptr;
}

void CameraSettingsSession::setValue(std::uint32_t id, std::int32_t value)
{
    try {
        // A refusal is stored instead of thrown, so the view stays usable; a success clears an
        // earlier refusal.
        controls_.setValue(id, value);
        error_.clear();
    } catch (const CaptureError& error) {
        error_ = error.description();
    }
}

void CameraSettingsSession::apply(std::uint32_t id, std::int32_t value)
{
    // Reading again even after a refusal makes the editor show the device's value instead of the
    // refused one.
    setValue(id, value);
    readAgain();
}

void CameraSettingsSession::setTicked(std::uint32_t id, bool ticked)
{
    apply(id, ticked ? 1 : 0);
}

void CameraSettingsSession::chooseListEntry(std::uint32_t id, int index)
{
    const DeviceControl* control = latest(id);
    // Only index 0 to size-1 is used; a control missing from the latest reading is ignored too.
    if (control == nullptr || index < 0 || index >= static_cast<int>(control->menuItems.size())) {
        return;
    }
    // The entry's value is written, not its position: entry 2 of a list whose values are 0, 4, 8
    // writes 8.
    apply(id, control->menuItems[static_cast<std::size_t>(index)].first);
}

void CameraSettingsSession::press(std::uint32_t id)
{
    apply(id, 1);
}

bool CameraSettingsSession::typeNumber(std::uint32_t id, std::string_view text)
{
    const ControlEditorState* editor = editorOf(id);
    if (editor == nullptr) {
        return false;
    }
    // An empty result leaves the device untouched, and the caller learns false.
    const auto number = TypedWholeNumber::read(text, editor->minimum, editor->maximum);
    if (!number) {
        return false;
    }
    apply(id, *number);
    return true;
}

void CameraSettingsSession::restoreDefaults()
{
    // setValue() clears error_ on each success, so a refusal is kept here, or a later accepted
    // control would erase it.
    std::string refusal;
    for (const DeviceControl& opened : opened_) {
        // Read afresh before each: putting one control back can make another inactive (automatic
        // exposure at its default takes the exposure time over), which then is not written to.
        const std::vector<DeviceControl> now = controls_.controls();
        const auto control = std::find_if(now.begin(), now.end(),
                                          [&](const DeviceControl& each) { return each.id == opened.id; });
        // Buttons, inactive controls, controls already at their default and controls missing from
        // this reading are not written.
        if (control == now.end() || control->kind == DeviceControl::Kind::Button || control->inactive ||
            control->value == control->defaultValue) {
            continue;
        }
        setValue(control->id, control->defaultValue);
        if (!error_.empty()) {
            refusal = error_;
        }
    }
    error_ = refusal;
    // One reading after all writes.
    readAgain();
}

void CameraSettingsSession::restoreOpened()
{
    // Automatic controls first, so their manual partners take the values written after them.
    for (const DeviceControl& control : ControlRestoreOrder::of(opened_)) {
        try {
            // This writes straight to the device, not through setValue(), so errorText() is left
            // as it was and no reading follows.
            controls_.setValue(control.id, control.value);
        } catch (const CaptureError&) {
            // An inactive control refuses; its value is the device's own again anyway.
        }
    }
}

void CameraSettingsSession::readAgain()
{
    latest_ = controls_.controls();
    for (ControlEditorState& editor : editors_) {
        const DeviceControl* control = latest(editor.id);
        if (control == nullptr) {
            continue;  // gone from the device: the editor keeps what it showed
        }
        // listChanged is true only when the labels differ, so the view refills a list only when
        // the device changed it.
        ControlEditorState fresh = ControlEditorState::of(*control);
        fresh.listChanged = fresh.listLabels != editor.listLabels;
        editor = std::move(fresh);
    }
}

}  // namespace quintarn

#pragma once

#include "capture/CameraSettingsSession.h"
#include "window/win32/Win32DialogMeasure.h"
#include "window/win32/Win32ModalDialog.h"
#include "window/win32/Win32VerticalScroller.h"

#include <cstddef>
#include <string>

namespace quintarn {

// "Camera Settings - <device>" on Win32: a row for each of the device's controls, in the device's
// order, in a list that scrolls when there are more than a tall dialog shows: a slider beside a
// number field with arrows for an integer, a check box for a boolean, a drop-down list for a menu,
// a push button for an action. A change applies to the running device at once and every control
// is read again after it; a value the device refuses is told in red under the list while the
// control shows the device's value again. Restore Defaults, OK (keeps the values) and Cancel (puts
// back the values found on opening). A view over CameraSettingsSession, which holds every rule.
class Win32CameraSettingsDialog final : public Win32ModalDialog {
public:
    Win32CameraSettingsDialog(const std::string& deviceName, DeviceControlSet& controls,
                              const Win32DialogMeasure& measure);

    // Shows it modal over `owner` until it is closed.
    void run(HWND owner);

    // The dialog's controls, for tests that work it as a user would: the list of the device's
    // controls (a child dialog) and, inside it, the parts of the row of the control at `row` of
    // the device's order.
    static constexpr int kListId = 10;
    static constexpr int kAlertId = 11;
    static constexpr int kRestoreDefaultsId = 12;
    enum class Part { Editor, NumberField, NumberArrows, Label };  // Editor: slider, box, list, button
    static int idOf(std::size_t row, Part part);

private:
    struct Layout {
        short labelWidth;
        short editorWidth;
        short contentHeight;
        short visibleHeight;
        bool scrolls;
    };
    Layout measureLayout(const Win32DialogMeasure& measure) const;
    Win32DialogTemplate dialogTemplate(const Win32DialogMeasure& measure) const;
    Win32DialogTemplate listTemplate() const;

    bool onInit() override;
    void onCommand(int id, int notification, HWND control) override;
    void onCancel() override;

    static INT_PTR CALLBACK listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    bool handleListMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void listCommand(int id, int notification, HWND control);
    void sliderMoved(HWND slider);
    void addRangeTips();
    // Shows the session's latest reading and refusal in every control.
    void show();

    CameraSettingsSession session_;
    std::wstring title_;
    Layout layout_;
    Win32DialogTemplate template_;
    // Made with the dialog and destroyed with it by the system.
    HWND list_ = nullptr;
    HWND tips_ = nullptr;
    // Scrolls the list when it is taller than the dialog shows; a control that takes the focus
    // is brought into sight.
    Win32VerticalScroller scroller_;
    bool showing_ = false;
};

}  // namespace quintarn

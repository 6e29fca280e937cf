#pragma once

#include <windows.h>

namespace quintarn {

// Where the keyboard focus goes back to when a window with controls is active again: the control
// that had it when the window lost the activation, or the first in tab order that is shown and
// enabled.
class Win32KeyboardFocus {
public:
    // WM_ACTIVATE with WA_INACTIVE: remembers the control that has the focus.
    void windowDeactivated() { lastFocus_ = ::GetFocus(); }
    // WM_ACTIVATE (active) and WM_SETFOCUS of `window`: gives it back to one of its controls.
    void restore(HWND window);

private:
    HWND lastFocus_ = nullptr;
};

}  // namespace quintarn

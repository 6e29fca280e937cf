#include "windowparts/win32/Win32KeyboardFocus.h"

namespace quintarn {

void Win32KeyboardFocus::restore(HWND window)
{
    HWND target = lastFocus_;
    if (target == nullptr || !::IsChild(window, target) || !::IsWindowVisible(target) ||
        !::IsWindowEnabled(target)) {
        // The first control in tab order that is shown and enabled.
        target = ::GetNextDlgTabItem(window, nullptr, FALSE);
    }
    if (target != nullptr) {
        ::SetFocus(target);
    }
}

}  // namespace quintarn

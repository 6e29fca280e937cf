/*
 * Moves the window to the centre of its monitor's work area without resizing it. For a work area
 * of 1920×1040 at the origin and an 800×600 window, the window goes to (560, 220). A window larger
 * than the area gets a negative offset and starts before the area.
 */
#include "windowparts/win32/WorkAreaCentring.h"

namespace quintarn {

void centreOnWorkArea(HWND window)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return;
    }
    const RECT& available = monitor.rcWork;
    RECT outer = {};
    ::GetWindowRect(window, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    ::SetWindowPos(window, nullptr, available.left + (available.right - available.left - width) / 2,
                   available.top + (available.bottom - available.top - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace quintarn

#pragma once

#include "base/win32/UniqueWindow.h"

#include <set>
#include <string>
#include <windows.h>

namespace quintarn {

// The tooltips of a window's controls: one tooltip window, owned by the window, that watches each
// control it is given the text of. Without a tooltip window (a system that refuses one) the
// controls work without their tooltips.
class Win32ToolTips {
public:
    // Call InitCommonControlsEx with ICC_WIN95_CLASSES (or ICC_BAR_CLASSES) first.
    explicit Win32ToolTips(HWND owner);

    // The whole control is the tool; `text` is UTF-8, set anew when the control has one already.
    void set(HWND control, const std::string& text);

private:
    HWND owner_;
    UniqueWindow toolTips_;
    std::set<HWND> tools_;
};

}  // namespace quintarn

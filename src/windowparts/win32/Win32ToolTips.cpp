/*
 * Creates one topmost tooltip popup owned by `owner`, then registers each control with it on first
 * use and only updates the text after that. tools_ records which controls are already registered,
 * and without a tooltip window set does nothing.
 */
#include "windowparts/win32/Win32ToolTips.h"

#include "base/win32/Utf16Text.h"

#include <commctrl.h>

namespace quintarn {

Win32ToolTips::Win32ToolTips(HWND owner)
    : owner_(owner),
      toolTips_(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr))
{
}

void Win32ToolTips::set(HWND control, const std::string& text)
{
    if (!toolTips_) {
        return;
    }
    std::wstring wide = utf16FromUtf8ForDisplay(text);
    TOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    // The whole control is the tool, and the tooltip watches the control's pointer moves itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    // With TTF_IDISHWND the tool is named by the owner window plus the control's handle in uId.
    tool.hwnd = owner_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = wide.data();
    // If insert finds the control already present, it returns false, so a repeated control gets
    // its text updated instead of a second tool.
    const bool known = !tools_.insert(control).second;
    ::SendMessageW(toolTips_.get(), known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
                   reinterpret_cast<LPARAM>(&tool));
}

}  // namespace quintarn

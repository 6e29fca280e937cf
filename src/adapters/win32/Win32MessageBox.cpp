/*
 * Shows a message box in UTF-16 and maps the button pressed to Ok or Cancel.
 */
#include "adapters/win32/Win32MessageBox.h"

#include "base/win32/Utf16Text.h"

#include <string>
#include <windows.h>

namespace quintarn {

MessageAnswer Win32MessageBox::show(const MessageBoxRequest& request)
{
    const std::wstring text = utf16FromUtf8ForDisplay(request.text);
    const std::wstring title = utf16FromUtf8ForDisplay(request.title);
    UINT style = request.buttons == MessageButtons::OkCancel ? MB_OKCANCEL : MB_OK;
    if (request.icon == MessageIcon::Information) {
        style |= MB_ICONINFORMATION;
    }
    const HWND owner = ::GetActiveWindow();
    // With no active window the box has no owner, so MB_TASKMODAL disables the thread's top-level
    // windows instead.
    if (owner == nullptr) {
        style |= MB_TASKMODAL;
    }
    // Any result but IDOK, including 0 for a box that failed, is Cancel.
    return ::MessageBoxW(owner, text.c_str(), title.c_str(), style) == IDOK ? MessageAnswer::Ok
                                                                            : MessageAnswer::Cancel;
}

}  // namespace quintarn

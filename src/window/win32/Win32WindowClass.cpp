/*
 * Registers a window class under `name` for this executable's module and unregisters it on
 * destruction. The zero-filled structure leaves no background brush, menu or icons, and failure
 * throws with the system's last error.
 */
#include "window/win32/Win32WindowClass.h"

#include "base/win32/WindowsErrorCategory.h"

#include <system_error>

namespace quintarn {

Win32WindowClass::Win32WindowClass(const wchar_t* name, WNDPROC procedure)
    : name_(name), instance_(::GetModuleHandleW(nullptr))
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance_;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    if (::RegisterClassExW(&windowClass) == 0) {
        throw std::system_error(lastWindowsError(), "the window class cannot be registered");
    }
}

Win32WindowClass::~Win32WindowClass()
{
    ::UnregisterClassW(name_, instance_);
}

}  // namespace quintarn

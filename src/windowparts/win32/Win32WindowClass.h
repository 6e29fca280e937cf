#pragma once

#include "windowparts/win32/GdiHandles.h"

#include <windows.h>

namespace quintarn {

// A window class of this program, registered with the system while the object lives. The window
// classes live as long as the program (function-local statics), so any number of windows of a
// class may come and go.
class Win32WindowClass {
public:
    // The icons of the class's windows: the large one (Alt+Tab, the taskbar) and the small one
    // (the title bar); none for the system's default. Kept while the class lives.
    struct Icons {
        UniqueIcon largeIcon;
        UniqueIcon smallIcon;
    };
    // The program's ICON resource `resourceName` at the two sizes the system shows; none (the
    // system's default) when the program has no such resource.
    static Icons iconsFromResource(const wchar_t* resourceName);

    // Registers `name` with the procedure, no class background (the windows paint all of their
    // area), the arrow cursor and `icons`. Throws std::system_error when the system refuses.
    Win32WindowClass(const wchar_t* name, WNDPROC procedure, Icons icons = {});
    ~Win32WindowClass();
    Win32WindowClass(const Win32WindowClass&) = delete;
    Win32WindowClass& operator=(const Win32WindowClass&) = delete;

    const wchar_t* name() const { return name_; }

private:
    const wchar_t* name_;
    HINSTANCE instance_;
    // Freed after the class is unregistered.
    Icons icons_;
};

}  // namespace quintarn

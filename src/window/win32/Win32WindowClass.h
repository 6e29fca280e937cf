#pragma once

#include <windows.h>

namespace quintarn {

// A window class of this program, registered with the system while the object lives. The window
// classes live as long as the program (function-local statics), so any number of windows of a
// class may come and go.
class Win32WindowClass {
public:
    // Registers `name` with the procedure, no class background (the windows paint all of their
    // area) and the arrow cursor. Throws std::system_error when the system refuses.
    Win32WindowClass(const wchar_t* name, WNDPROC procedure);
    ~Win32WindowClass();
    Win32WindowClass(const Win32WindowClass&) = delete;
    Win32WindowClass& operator=(const Win32WindowClass&) = delete;

    const wchar_t* name() const { return name_; }

private:
    const wchar_t* name_;
    HINSTANCE instance_;
};

}  // namespace quintarn

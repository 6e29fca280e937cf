#pragma once

#include <windows.h>

namespace quintarn {

// The window class of the picture buttons and the credits hotspot: borderless, nothing but what
// their parent draws for them, and, unlike the system's buttons, never taking the keyboard focus
// (a hidden picture button must not be pressed with the space bar). A left press and release
// inside it sends its parent WM_COMMAND with BN_CLICKED, as a button does; each click of a double
// click counts. The parent draws it on WM_DRAWITEM (ODT_BUTTON). A hotspot, which lets the pointer
// through like a label, passes its pointer moves on to its parent.
class Win32PictureButton {
public:
    // The registered class's name, for CreateWindowExW.
    static const wchar_t* className();

private:
    static LRESULT CALLBACK procedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace quintarn

#pragma once

#include <windows.h>

namespace quintarn {

// Scrolls a window's children up and down under its vertical scroll bar: content taller than the
// window, moved by the bar, the mouse wheel (three rows a notch) and a child that takes the focus
// out of sight. The window passes its messages to handle().
class Win32VerticalScroller {
public:
    // `window` shows `contentPixels` of content in its client area; a row is `rowPixels` tall.
    // Sets up its scroll bar.
    void attach(HWND window, int contentPixels, int rowPixels);

    // WM_VSCROLL of the window's own bar and WM_MOUSEWHEEL; whether it handled the message.
    bool handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Scrolls so that `child` shows whole.
    void bringIntoSight(HWND child);

private:
    void scrollTo(int pixels);
    int visiblePixels() const;

    HWND window_ = nullptr;
    int contentPixels_ = 0;
    int rowPixels_ = 1;
    int scrolledPixels_ = 0;
};

}  // namespace quintarn

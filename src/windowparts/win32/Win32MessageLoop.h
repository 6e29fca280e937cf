#pragma once

#include <functional>
#include <windows.h>

namespace quintarn {

// The window thread's message loop. Every message goes through the same dispatch: keyboard
// messages for `keyboardWindow` first take its keyboard navigation (Tab and Shift+Tab through the
// controls in their tab order, the arrow keys in a group), everything else goes to its window.
class Win32MessageLoop {
public:
    // Until WM_QUIT; returns its exit code.
    static int runUntilQuit(HWND keyboardWindow);
    // Until `done` holds (checked after each message): true; or until a WM_QUIT comes first, which
    // is posted again so that the loop outside ends too: false.
    static bool runUntil(HWND keyboardWindow, const std::function<bool()>& done);
    // Every message waiting now, then returns. A WM_QUIT among them is posted again, so that the
    // loop outside ends too.
    static void runPending(HWND keyboardWindow);

private:
    static void dispatch(HWND keyboardWindow, MSG& message);
};

}  // namespace quintarn

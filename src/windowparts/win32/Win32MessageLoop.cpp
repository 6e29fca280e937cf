/*
 * Three loops share one dispatch: runUntilQuit waits until WM_QUIT, runUntil waits until a
 * condition holds, and runPending drains the queue. Both runUntil and runPending re-post a WM_QUIT
 * they meet so that an enclosing loop ends too.
 */
#include "windowparts/win32/Win32MessageLoop.h"

namespace quintarn {

int Win32MessageLoop::runUntilQuit(HWND keyboardWindow)
{
    MSG message = {};
    for (;;) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT's wParam carries the code given to PostQuitMessage.
            return static_cast<int>(message.wParam);
        }
        if (got == -1) {
            return 1;  // only for a bad argument, which this loop never passes
        }
        dispatch(keyboardWindow, message);
    }
}

bool Win32MessageLoop::runUntil(HWND keyboardWindow, const std::function<bool()>& done)
{
    MSG message = {};
    // Checked before each wait, so a condition that already holds returns true without taking a
    // message.
    while (!done()) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (got == -1) {
            return false;  // only for a bad argument, which this loop never passes
        }
        dispatch(keyboardWindow, message);
    }
    return true;
}

void Win32MessageLoop::runPending(HWND keyboardWindow)
{
    MSG message = {};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        dispatch(keyboardWindow, message);
    }
}

void Win32MessageLoop::dispatch(HWND keyboardWindow, MSG& message)
{
    // IsWindow guards against a keyboard window destroyed by an earlier message. A message
    // IsDialogMessageW takes for navigation is not translated or dispatched again.
    if (keyboardWindow != nullptr && ::IsWindow(keyboardWindow) &&
        ::IsDialogMessageW(keyboardWindow, &message)) {
        return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

}  // namespace quintarn

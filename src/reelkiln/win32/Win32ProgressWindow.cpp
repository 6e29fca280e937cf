/*
 * Runs the Win32 window on the calling thread, inside a single-threaded COM apartment, and lets
 * any other thread ask it to close. A mutex guards the window handle and the close flag that run()
 * and closeFromAnyThread() share. A close asked for before the window exists is posted as soon as
 * it is made, and none is posted once it is gone.
 */
#include "reelkiln/win32/Win32ProgressWindow.h"

#include "base/win32/ComApartment.h"
#include "reelkiln/win32/Win32ReelkilnWindow.h"

namespace quintarn::reelkiln {

bool Win32ProgressWindow::canShow() const
{
    // Without a display Wine has a desktop window of no size to put windows on.
    RECT desktop = {};
    return ::GetWindowRect(::GetDesktopWindow(), &desktop) && desktop.right > desktop.left;
}

int Win32ProgressWindow::run(const EncodingSettings& settings)
{
    // Declared first so that it ends last, after the window and the guard below it.
    const ComApartment com(ComApartment::Kind::SingleThreaded);
    Win32ReelkilnWindow window(settings, opener_);
    // Close requests reach the window while it lives, and none after.
    struct Reachable {
        Win32ProgressWindow& owner;
        Reachable(Win32ProgressWindow& reached, HWND window) : owner(reached)
        {
            const std::lock_guard lock(owner.mutex_);
            owner.shown_ = window;
            // A close asked for before shown_ was set had no window to reach, so it is posted now.
            if (owner.closeAsked_) {
                ::PostMessageW(window, WM_CLOSE, 0, 0);
            }
        }
        ~Reachable()
        {
            const std::lock_guard lock(owner.mutex_);
            owner.shown_ = nullptr;
        }
        Reachable(const Reachable&) = delete;
        Reachable& operator=(const Reachable&) = delete;
    } reachable(*this, window.handle());
    window.start();
    window.runUntilClosed();
    return window.logic().exitCode();
}

void Win32ProgressWindow::closeFromAnyThread()
{
    const std::lock_guard lock(mutex_);
    closeAsked_ = true;
    if (shown_ != nullptr) {
        ::PostMessageW(shown_, WM_CLOSE, 0, 0);
    }
}

}  // namespace quintarn::reelkiln

#include "Win32WindowTestRig.h"

#include "face/MainWindowControls.h"
#include "windowparts/win32/Win32MessageLoop.h"
#include "windowparts/win32/WindowDc.h"

namespace quintarn::testing {

bool canShowWindows()
{
    // Without a display Wine has no desktop window to put windows on.
    RECT desktop = {};
    return ::GetWindowRect(::GetDesktopWindow(), &desktop) && desktop.right > desktop.left;
}

Win32WindowTestRig::Win32WindowTestRig() = default;

Win32WindowTestRig::~Win32WindowTestRig()
{
    window_.reset();
    runPendingMessages();
}

Win32MainWindow& Win32WindowTestRig::build()
{
    window_ = std::make_unique<Win32MainWindow>(
        WindowServices{control, clock, messages, shell, saveCommands, folder.path(), folderCheck});
    control.clearCalls();
    return *window_;
}

Win32MainWindow& Win32WindowTestRig::open()
{
    build();
    window_->Form_Load();
    runPendingMessages();
    return *window_;
}

namespace {

// The window under a client position of `window` and that position in its own client coordinates.
HWND windowAt(HWND window, int x, int y, POINT& inTarget)
{
    POINT onScreen = {x, y};
    ::ClientToScreen(window, &onScreen);
    // The system's pointer is there too, as with a real move: the windows that asked to hear
    // when the pointer leaves them find it where the move went.
    ::SetCursorPos(onScreen.x, onScreen.y);
    HWND target = ::WindowFromPoint(onScreen);
    inTarget = onScreen;
    ::ScreenToClient(target, &inTarget);
    return target;
}

}  // namespace

void sendPointerMove(HWND window, int x, int y)
{
    POINT at = {};
    HWND target = windowAt(window, x, y, at);
    ::SendMessageW(target, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
}

void sendClick(HWND window, int x, int y)
{
    POINT at = {};
    HWND target = windowAt(window, x, y, at);
    ::SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::SendMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

void Win32WindowTestRig::movePointerTo(int x, int y)
{
    sendPointerMove(window_->handle(), x, y);
    runPendingMessages();
}

void Win32WindowTestRig::clickAt(int x, int y)
{
    sendClick(window_->handle(), x, y);
    runPendingMessages();
}

void Win32WindowTestRig::pressKey(WPARAM virtualKey)
{
    for (const UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        ::PostMessageW(::GetFocus(), message, virtualKey, message == WM_KEYDOWN ? 1 : 0xC0000001);
        runPendingMessages();
    }
}

std::vector<std::string> Win32WindowTestRig::litButtons() const
{
    std::vector<std::string> lit;
    for (const ControlId button : MainWindowControls::kHoverButtons) {
        if (window_->isShown(button)) {
            lit.emplace_back(MainWindowControls::of(button).name);
        }
    }
    return lit;
}

void Win32WindowTestRig::runPendingMessages()
{
    window_ ? window_->runPendingEvents() : Win32MessageLoop::runPending(nullptr);
}

bool Win32WindowTestRig::runMessagesUntil(const std::function<bool()>& condition,
                                          std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Waits for the next message (or 10 ms), then runs all that wait.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        runPendingMessages();
    }
    return true;
}

std::uint32_t Win32WindowTestRig::pixelAt(int x, int y)
{
    // Read from the screen: the window's own context leaves out its children (WS_CLIPCHILDREN).
    POINT onScreen = {x, y};
    ::ClientToScreen(window_->handle(), &onScreen);
    const WindowDc screen(nullptr);
    const COLORREF colour = ::GetPixel(screen.get(), onScreen.x, onScreen.y);
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

}  // namespace quintarn::testing

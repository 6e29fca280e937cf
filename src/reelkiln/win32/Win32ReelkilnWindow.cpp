#include "reelkiln/win32/Win32ReelkilnWindow.h"

#include "base/win32/Utf16Text.h"
#include "base/win32/WindowsErrorCategory.h"
#include "windowparts/win32/SystemMessageFont.h"
#include "windowparts/win32/Win32MessageLoop.h"
#include "windowparts/win32/Win32WindowClass.h"
#include "windowparts/win32/WorkAreaCentring.h"

#include <commctrl.h>
#include <system_error>
#include <utility>

namespace quintarn::reelkiln {

namespace {

// A sizable window with a title bar, its system menu, minimize and maximize. The controls are not
// painted over.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

const Win32WindowClass& reelkilnWindowClass(WNDPROC procedure)
{
    static const Win32WindowClass windowClass(L"ReelkilnWindow", procedure);
    return windowClass;
}

}  // namespace

Win32ReelkilnWindow::Win32ReelkilnWindow(EncodingSettings settings, DocumentOpener& opener,
                                         ReelkilnWindowLogic::VideoMaker makeVideo)
    : font_(systemMessageFont()), boldFont_(systemMessageFont(FW_BOLD))
{
    const Win32WindowClass& windowClass = reelkilnWindowClass(&Win32ReelkilnWindow::procedure);
    window_.reset(::CreateWindowExW(WS_EX_CONTROLPARENT, windowClass.name(), L"Reelkiln", kWindowStyle,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), this));
    if (!window_) {
        throw std::system_error(lastWindowsError(), "Reelkiln's window cannot be made");
    }
    createControls();
    ReelkilnView& view = *this;
    logic_ = std::make_unique<ReelkilnWindowLogic>(std::move(settings), view, opener, std::move(makeVideo));
    // The first size: the smallest that holds the controls, and some more lines of the log.
    const SIZE smallest = smallestClientSize();
    const SIZE outer = outerSizeOf({smallest.cx, smallest.cy + 4 * lineHeight()});
    ::SetWindowPos(window_.get(), nullptr, 0, 0, outer.cx, outer.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    layOut();
}

Win32ReelkilnWindow::~Win32ReelkilnWindow()
{
    // The work stops, and nothing more reaches the controls, before they go; then the controls
    // before the window.
    logic_.reset();
    toolTips_.reset();
    details_.reset();
    controls_.clear();
}

void Win32ReelkilnWindow::start()
{
    centreOnWorkArea(window_.get());
    ::ShowWindow(window_.get(), SW_SHOWNORMAL);
    ::UpdateWindow(window_.get());
    logic_->start();
}

void Win32ReelkilnWindow::runUntilClosed()
{
    Win32MessageLoop::runUntil(window_.get(), [this] { return closed_; });
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
}

void Win32ReelkilnWindow::stopOnFailure(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        // A fault of the program's must not unwind through the system's message dispatch: the
        // loop ends, and runUntilClosed hands the failure to its caller.
        if (!failure_) {
            failure_ = std::current_exception();
        }
        closed_ = true;
    }
}

// --- The window's own events --------------------------------------------------------------------

LRESULT CALLBACK Win32ReelkilnWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* view = reinterpret_cast<Win32ReelkilnWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // While the window is being made or destroyed the view is not (or no longer) ready for its
    // messages: the system's defaults answer them.
    if (view == nullptr || view->window_.get() != window || !view->logic_) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    view->stopOnFailure([&] { result = view->handleMessage(message, wParam, lParam); });
    return result;
}

LRESULT Win32ReelkilnWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kDeliverMessage:
        logic_->deliverPending();
        return 0;
    case WM_ERASEBKGND: {
        RECT client = {};
        ::GetClientRect(window_.get(), &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, ::GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == controlHandle(ReelkilnControl::Error)) {
            return reinterpret_cast<LRESULT>(
                colourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
        }
        return ::DefWindowProcW(window_.get(), message, wParam, lParam);
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            layOut();
        }
        return 0;
    case WM_GETMINMAXINFO: {
        const SIZE outer = outerSizeOf(smallestClientSize());
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {outer.cx, outer.cy};
        return 0;
    }
    case WM_COMMAND:
        // Escape, through the keyboard navigation, is the Cancel or Close button.
        if (LOWORD(wParam) == IDCANCEL) {
            logic_->clicked(ReelkilnControl::CloseButton);
        } else if (const auto control = controlOfId(LOWORD(wParam));
                   control && lParam != 0 && HIWORD(wParam) == BN_CLICKED) {
            logic_->clicked(*control);
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            keyboardFocus_.windowDeactivated();
        } else {
            keyboardFocus_.restore(window_.get());
        }
        return 0;
    case WM_SETFOCUS:
        keyboardFocus_.restore(window_.get());
        return 0;
    case WM_CLOSE:
        // Cancels the work under way; the window itself goes with its owner, after the loop.
        logic_->windowClosing();
        ::ShowWindow(window_.get(), SW_HIDE);
        closed_ = true;
        return 0;
    default:
        return ::DefWindowProcW(window_.get(), message, wParam, lParam);
    }
}

// --- The window as the logic's view -------------------------------------------------------------

void Win32ReelkilnWindow::setTitle(const std::string& title)
{
    ::SetWindowTextW(window_.get(), utf16FromUtf8ForDisplay(title).c_str());
}

void Win32ReelkilnWindow::setText(ReelkilnControl control, const std::string& text)
{
    HWND handle = controlHandle(control);
    ::SetWindowTextW(handle, utf16FromUtf8ForDisplay(text).c_str());
    if (control == ReelkilnControl::UnopenedPath) {
        // From its start, the way the path begins.
        ::SendMessageW(handle, EM_SETSEL, 0, 0);
        ::SendMessageW(handle, EM_SCROLLCARET, 0, 0);
    }
    layOut();
}

void Win32ReelkilnWindow::setToolTip(ReelkilnControl control, const std::string& text)
{
    toolTips_->set(controlHandle(control), text);
}

void Win32ReelkilnWindow::setShown(ReelkilnControl control, bool shown)
{
    ::ShowWindow(controlHandle(control), shown ? SW_SHOWNA : SW_HIDE);
    layOut();
}

void Win32ReelkilnWindow::setEnabled(ReelkilnControl control, bool enabled)
{
    ::EnableWindow(controlHandle(control), enabled ? TRUE : FALSE);
}

void Win32ReelkilnWindow::setProgress(int value, int maximum)
{
    HWND bar = controlHandle(ReelkilnControl::Progress);
    ::SendMessageW(bar, PBM_SETRANGE32, 0, maximum);
    ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(value), 0);
}

void Win32ReelkilnWindow::giveFocus(ReelkilnControl control)
{
    ::SetFocus(controlHandle(control));
}

void Win32ReelkilnWindow::keepPathsWhole(const std::vector<std::string>& paths)
{
    details_->keepPathsWhole(paths);
}

void Win32ReelkilnWindow::appendDetail(const std::string& line)
{
    details_->appendLine(line);
}

void Win32ReelkilnWindow::clearDetails()
{
    details_->clear();
}

void Win32ReelkilnWindow::closeWindow()
{
    ::SendMessageW(window_.get(), WM_CLOSE, 0, 0);
}

void Win32ReelkilnWindow::requestDelivery()
{
    // From the job's or the opener's thread; a message posted to a window that is gone is dropped.
    ::PostMessageW(window_.get(), kDeliverMessage, 0, 0);
}

}  // namespace quintarn::reelkiln

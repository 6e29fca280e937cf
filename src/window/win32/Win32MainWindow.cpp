#include "window/win32/Win32MainWindow.h"

#include "base/win32/Utf16Text.h"
#include "base/win32/WindowsErrorCategory.h"
#include "platform/ApplicationTitle.h"
#include "window/win32/Win32ArtPictures.h"
#include "windowparts/win32/PaintSession.h"
#include "windowparts/win32/Win32MessageLoop.h"
#include "windowparts/win32/Win32WindowClass.h"
#include "windowparts/win32/WorkAreaCentring.h"

#include <exception>
#include <system_error>
#include <utility>
#include <windowsx.h>

namespace quintarn {

namespace {

// A fixed single-line border with a title bar, the system menu and minimize; no sizing border and
// no maximize. The controls are not painted over.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The class's icons are the program's own, at the sizes the system shows them at.
const Win32WindowClass& mainWindowClass(WNDPROC procedure)
{
    static const Win32WindowClass windowClass(L"QuintarnMainWindow", procedure,
                                              {Win32ArtPictures::icon(::GetSystemMetrics(SM_CXICON)),
                                               Win32ArtPictures::icon(::GetSystemMetrics(SM_CXSMICON))});
    return windowClass;
}

// The outer size of a window whose client area has the table's size.
SIZE outerSizeOfClientArea()
{
    RECT outer = {0, 0, MainWindowControls::kClientSize.width, MainWindowControls::kClientSize.height};
    ::AdjustWindowRectEx(&outer, kWindowStyle, FALSE, 0);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

}  // namespace

Win32MainWindow::Win32MainWindow(WindowServices services) : ezVidCap1_(services.ezVidCap1)
{
    const Win32WindowClass& windowClass = mainWindowClass(&Win32MainWindow::procedure);
    const SIZE outer = outerSizeOfClientArea();
    const std::wstring title = utf16FromUtf8ForDisplay(kApplicationTitle);
    window_.reset(::CreateWindowExW(WS_EX_CONTROLPARENT, windowClass.name(), title.c_str(), kWindowStyle,
                                    CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), this));
    if (!window_) {
        throw std::system_error(lastWindowsError(), "the main window cannot be made");
    }

    createControls();
    logic_ = std::make_unique<MainWindowLogic>(*this, numbers_, std::move(services));
    ezVidCap1_.setPreviewSink(previewArea_.get());
}

Win32MainWindow::~Win32MainWindow()
{
    // The control may outlive the window: it must neither draw into its preview nor raise events
    // into its logic once they are gone.
    ezVidCap1_.setPreviewSink(nullptr);
    logic_.reset();
    // The controls before the window, the last made first: the status panel's labels before the
    // panel that holds them.
    while (!controls_.empty()) {
        controls_.pop_back();
    }
    previewArea_.reset();
}

int Win32MainWindow::runUntilClosed()
{
    const int exitCode = Win32MessageLoop::runUntilQuit(window_.get());
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
    return exitCode;
}

void Win32MainWindow::stopOnFailure(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        // A fault of the program's must not unwind through the system's message dispatch: the
        // loop ends, and runUntilClosed hands the failure to its caller.
        if (!failure_) {
            failure_ = std::current_exception();
        }
        ::PostQuitMessage(1);
    }
}

// --- The window's own events --------------------------------------------------------------------

LRESULT CALLBACK Win32MainWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* view = reinterpret_cast<Win32MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // While the window is being made or destroyed the view is not (or no longer) ready for its
    // messages: the system's defaults answer them.
    if (view == nullptr || view->window_.get() != window || !view->logic_) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    view->stopOnFailure([&] { result = view->handleMessage(message, wParam, lParam); });
    return result;
}

LRESULT Win32MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT paints every pixel
    case WM_PAINT:
        paint();
        return 0;
    case WM_SHOWWINDOW:
        // The first layout comes as the window is first shown; later ones with each resize.
        if (wParam != FALSE && !laidOut_) {
            laidOut_ = true;
            logic_->Form_Resize();
        }
        return ::DefWindowProcW(window_.get(), message, wParam, lParam);
    case WM_SIZE:
        // Minimizing and restoring change nothing of the window's state.
        if (laidOut_ && wParam != SIZE_MINIMIZED) {
            logic_->Form_Resize();
        }
        return 0;
    case WM_MOUSEMOVE:
        // Only moves over the window's own surface come here: a shown button or another control
        // under the pointer takes them itself, and labels let them through.
        logic_->Form_MouseMove(static_cast<float>(GET_X_LPARAM(lParam)),
                               static_cast<float>(GET_Y_LPARAM(lParam)));
        return 0;
    case WM_COMMAND:
        if (const auto control = controlOfId(LOWORD(wParam)); control && lParam != 0) {
            controlCommand(*control, HIWORD(wParam));
        }
        return 0;
    case WM_DRAWITEM:
        drawControl(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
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
        // Closing ends the program at once; the window itself goes with its owner, after the loop.
        logic_->windowClosing();
        ::ShowWindow(window_.get(), SW_HIDE);
        ::PostQuitMessage(0);
        return 0;
    case WM_ENDSESSION:
        // The user logs off or the system shuts down: Windows may end the process as soon as this
        // returns, so it is ended as a close ends it, now. Saves run on this thread, so none is
        // half done here.
        if (wParam != FALSE) {
            logic_->windowClosing();
            ::ShowWindow(window_.get(), SW_HIDE);
            ::PostQuitMessage(0);
        }
        return 0;
    default:
        return ::DefWindowProcW(window_.get(), message, wParam, lParam);
    }
}

void Win32MainWindow::paint()
{
    const PaintSession session(window_.get());
    const RECT& area = session.area();
    skin_.paintFace(session.dc(), {area.left, area.top, area.right - area.left, area.bottom - area.top},
                    {area.left, area.top}, previewArea_->shownImage() != nullptr);
}

// --- The window as the logic's view -------------------------------------------------------------

PixelSize Win32MainWindow::clientSize() const
{
    RECT client = {};
    ::GetClientRect(window_.get(), &client);
    return {client.right - client.left, client.bottom - client.top};
}

void Win32MainWindow::placePreview(const PixelRect& area, const PreviewDrawing& drawing)
{
    previewArea_->showAt(area, drawing);
}

void Win32MainWindow::showCentredAndPaint()
{
    centreOnWorkArea(window_.get());
    ::ShowWindow(window_.get(), SW_SHOWNORMAL);
    // The window and every control on it, now.
    ::RedrawWindow(window_.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

WindowHandle Win32MainWindow::nativeWindowHandle()
{
    return reinterpret_cast<WindowHandle>(window_.get());
}

void Win32MainWindow::runPendingEvents()
{
    Win32MessageLoop::runPending(window_.get());
}

}  // namespace quintarn

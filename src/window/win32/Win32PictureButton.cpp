/*
 * Window procedure for borderless buttons whose faces the parent draws: WM_PAINT is turned into
 * the parent's WM_DRAWITEM. A press is recorded in GWLP_USERDATA together with mouse capture. A
 * release inside the client area sends BN_CLICKED. Pointer moves are either reported as pointer
 * notices or, for hotspots, passed on to the parent in its own coordinates. className registers
 * the class once, on its first call.
 */
#include "window/win32/Win32PictureButton.h"

#include "face/MainWindowControls.h"
#include "window/win32/Win32MainWindow.h"
#include "window/win32/Win32PointerNotices.h"
#include "windowparts/win32/PaintSession.h"
#include "windowparts/win32/Win32WindowClass.h"

#include <windowsx.h>

namespace quintarn {

namespace {

// GWLP_USERDATA: whether a left press began inside and the button waits for its release.
constexpr LONG_PTR kPressed = 1;

// Ids that the main window does not know count as picture buttons, not hotspots.
bool passesMovesOn(HWND button)
{
    const auto control = Win32MainWindow::controlOfId(::GetDlgCtrlID(button));
    return control && MainWindowControls::of(*control).kind == ControlKind::Hotspot;
}

// Sent rather than posted, so the parent handles the click before the release message returns.
void notifyParent(HWND button, WORD notification)
{
    const int id = ::GetDlgCtrlID(button);
    ::SendMessageW(::GetParent(button), WM_COMMAND, MAKEWPARAM(id, notification),
                   reinterpret_cast<LPARAM>(button));
}

}  // namespace

const wchar_t* Win32PictureButton::className()
{
    // The function-local static registers the class on the first call only.
    static const Win32WindowClass windowClass(L"QuintarnPictureButton", &Win32PictureButton::procedure);
    return windowClass.name();
}

LRESULT CALLBACK Win32PictureButton::procedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the parent paints every pixel on WM_DRAWITEM
    case WM_PAINT: {
        const PaintSession session(button);
        // Filled in the way a system owner-draw button would fill it, so the parent can draw both
        // kinds in one WM_DRAWITEM handler.
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(::GetDlgCtrlID(button));
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = button;
        item.hDC = session.dc();
        ::GetClientRect(button, &item.rcItem);
        ::SendMessageW(::GetParent(button), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return 0;
    }
    case WM_MOUSEMOVE:
        if (!passesMovesOn(button)) {
            notePointerOnChild(button);
        } else if (::GetCapture() != button) {
            // The position is relative to the button's client area; it is mapped into the parent's
            // client area so the parent reads it as its own move.
            POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::MapWindowPoints(button, ::GetParent(button), &at, 1);
            ::SendMessageW(::GetParent(button), WM_MOUSEMOVE, wParam, MAKELPARAM(at.x, at.y));
        }
        return 0;
    case WM_MOUSELEAVE:
        notePointerOffChild(button);
        return 0;
    // No focus is taken here. The capture keeps the release coming to the button even when the
    // pointer is off it.
    case WM_LBUTTONDOWN:
        ::SetCapture(button);
        ::SetWindowLongPtrW(button, GWLP_USERDATA, kPressed);
        return 0;
    case WM_LBUTTONUP: {
        // A release with no press that began here, such as a press made elsewhere, gives no click.
        const bool wasPressed = ::GetWindowLongPtrW(button, GWLP_USERDATA) == kPressed;
        ::SetWindowLongPtrW(button, GWLP_USERDATA, 0);
        if (::GetCapture() == button) {
            ::ReleaseCapture();
        }
        RECT client = {};
        ::GetClientRect(button, &client);
        const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A release outside the client area cancels the click.
        if (wasPressed && ::PtInRect(&client, at)) {
            notifyParent(button, BN_CLICKED);
        }
        return 0;
    }
    // If another window takes the capture, the press is forgotten and a later release does not
    // click.
    case WM_CAPTURECHANGED:
        ::SetWindowLongPtrW(button, GWLP_USERDATA, 0);
        return 0;
    default:
        return ::DefWindowProcW(button, message, wParam, lParam);
    }
}

}  // namespace quintarn

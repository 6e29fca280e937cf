/*
 * Runs a modal dialog from an in-memory template and routes its messages to virtual hooks.
 * runModal passes `this` through the creation parameter. The static procedure stores it in
 * DWLP_USER on WM_INITDIALOG and forwards every later message to handleMessage. handleMessage
 * calls the hooks through guarded, which keeps the first exception and ends the dialog with
 * IDABORT. Once DialogBoxIndirectParamW returns, runModal throws that exception again.
 */
#include "window/win32/Win32ModalDialog.h"

#include "base/win32/WindowsErrorCategory.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

namespace quintarn {

namespace {

// The colour of what the dialog tells the user (a refused value): a dark red on the dialog's face.
constexpr COLORREF kAlertColour = RGB(0xb0, 0x00, 0x00);

}  // namespace

bool Win32ModalDialog::runModal(HWND owner, const Win32DialogTemplate& layout)
{
    // The vector must stay alive while DialogBoxIndirectParamW reads the template; it lives until
    // runModal returns.
    const std::vector<WORD> bytes = layout.build();
    // Each run starts with no failure recorded.
    failure_ = nullptr;
    const INT_PTR result = ::DialogBoxIndirectParamW(
        ::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), owner,
        &Win32ModalDialog::procedure, reinterpret_cast<LPARAM>(this));
    // From here on, dialog() reports no window.
    dialog_ = nullptr;
    // A handler's exception takes precedence over the result, which is then IDABORT; exchange
    // leaves failure_ empty for the next run.
    if (failure_) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
    if (result == -1) {
        throw std::system_error(lastWindowsError(), "the dialog cannot be shown");
    }
    // IDCANCEL and IDABORT both give false.
    return result == IDOK;
}

void Win32ModalDialog::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        // Only the first exception is kept; any thrown by handlers that run while the dialog
        // closes are dropped.
        if (!failure_) {
            failure_ = std::current_exception();
        }
        ::EndDialog(dialog_, IDABORT);
    }
}

void Win32ModalDialog::onCommand(int, int, HWND) {}

bool Win32ModalDialog::onMessage(UINT, WPARAM, LPARAM, INT_PTR&)
{
    return false;
}

INT_PTR CALLBACK Win32ModalDialog::procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // dialog_ is set before handleMessage runs, so centreOverOwner and onInit already see the
        // window.
        reinterpret_cast<Win32ModalDialog*>(lParam)->dialog_ = dialog;
    }
    // For WM_INITDIALOG this reads back the pointer just stored.
    auto* self = reinterpret_cast<Win32ModalDialog*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    // Messages before WM_INITDIALOG (WM_SETFONT, WM_NCCREATE) take the system's defaults.
    return self != nullptr ? self->handleMessage(message, wParam, lParam) : FALSE;
}

INT_PTR Win32ModalDialog::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        centreOverOwner();
        bool systemFocus = true;
        // If onInit throws, systemFocus stays true and the dialog is already ending.
        guarded([&] { systemFocus = onInit(); });
        return systemFocus ? TRUE : FALSE;  // TRUE: the focus goes to the first control in tab order
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // The dialog manager sends IDOK and IDCANCEL for the buttons and also for Enter, Escape
        // and the close button.
        if (id == IDOK) {
            guarded([this] {
                if (onAccept()) {
                    ::EndDialog(dialog_, IDOK);
                }
            });
        } else if (id == IDCANCEL) {
            guarded([this] {
                onCancel();
                ::EndDialog(dialog_, IDCANCEL);
            });
        } else {
            guarded([&] { onCommand(id, HIWORD(wParam), reinterpret_cast<HWND>(lParam)); });
        }
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        // An alert id of 0 means no control is coloured.
        if (alertId_ != 0 && ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == alertId_) {
            const auto dc = reinterpret_cast<HDC>(wParam);
            ::SetTextColor(dc, kAlertColour);
            ::SetBkMode(dc, TRANSPARENT);
            // Returning a brush tells the system the colours are set; a system colour brush is not
            // deleted by its user.
            return reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        // FALSE leaves every other static control to the system's colours.
        return FALSE;
    default: {
        INT_PTR result = FALSE;
        bool handled = false;
        // result is returned only when the hook reports that it handled the message.
        guarded([&] { handled = onMessage(message, wParam, lParam, result); });
        return handled ? result : FALSE;
    }
    }
}

void Win32ModalDialog::centreOverOwner()
{
    const HWND owner = ::GetWindow(dialog_, GW_OWNER);
    RECT dialogPlace = {};
    ::GetWindowRect(dialog_, &dialogPlace);
    RECT around = {};
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(owner != nullptr ? owner : dialog_, MONITOR_DEFAULTTONEAREST),
                      &monitor);
    // Falls back to the nearest monitor's work area when there is no owner, or the owner is
    // hidden, minimised or has no rectangle.
    if (owner == nullptr || !::IsWindowVisible(owner) || ::IsIconic(owner) ||
        !::GetWindowRect(owner, &around)) {
        around = monitor.rcWork;
    }
    const LONG width = dialogPlace.right - dialogPlace.left;
    const LONG height = dialogPlace.bottom - dialogPlace.top;
    // Whole on the screen's work area, the title bar above all.
    const LONG left = std::clamp((around.left + around.right - width) / 2, monitor.rcWork.left,
                                 std::max(monitor.rcWork.left, monitor.rcWork.right - width));
    // The std::max keeps the upper bound at or above the lower one, so a dialog taller than the
    // work area starts at its top. Example: work area top 0, owner from -50 to 150, height 300:
    // (-50 + 150 - 300) / 2 = -100, which is clamped to 0.
    const LONG top = std::clamp((around.top + around.bottom - height) / 2, monitor.rcWork.top,
                                std::max(monitor.rcWork.top, monitor.rcWork.bottom - height));
    ::SetWindowPos(dialog_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace quintarn

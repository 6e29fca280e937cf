#pragma once

#include "window/win32/Win32DialogTemplate.h"

#include <exception>
#include <functional>
#include <windows.h>

namespace quintarn {

// The common part of the program's modal dialogs on Win32: the system's dialog manager runs the
// dialog (its keyboard navigation, Enter for OK, Escape and the close button for Cancel) over its
// owner, which the system disables while it is open, and centres it over the owner. A dialog says
// what to do on opening, on its controls' notifications, on OK and on Cancel.
//
// A handler must not let an exception unwind through the system's dispatch: what one throws
// closes the dialog and is thrown again by runModal().
class Win32ModalDialog {
public:
    virtual ~Win32ModalDialog() = default;
    Win32ModalDialog(const Win32ModalDialog&) = delete;
    Win32ModalDialog& operator=(const Win32ModalDialog&) = delete;

protected:
    Win32ModalDialog() = default;

    // Shows the dialog built from `layout` modal over `owner` (none: over no window) and returns
    // once it has closed: true when the user chose OK. Throws std::system_error when the system
    // refuses the dialog.
    bool runModal(HWND owner, const Win32DialogTemplate& layout);
    // The dialog's window while it is open.
    HWND dialog() const { return dialog_; }
    // Runs a handler: what it throws closes the dialog, for runModal to throw again.
    void guarded(const std::function<void()>& handler);
    // The text control `id` says what the dialog wants the user to know (a value refused), in red.
    void showAlertsIn(int id) { alertId_ = id; }

    // On opening, before the dialog shows; whether the system gives the first control the focus
    // (false: the dialog gave it to a control itself).
    virtual bool onInit() { return true; }
    // A control's notification (BN_CLICKED, CBN_SELCHANGE, EN_CHANGE...), but OK's and Cancel's.
    virtual void onCommand(int id, int notification, HWND control);
    // OK: whether the dialog closes (false keeps it open, for instance over a value not valid).
    virtual bool onAccept() { return true; }
    // Cancel, before the dialog closes.
    virtual void onCancel() {}
    // Any other message; whether the dialog handled it, with `result` what the procedure returns.
    virtual bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);

private:
    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void centreOverOwner();

    HWND dialog_ = nullptr;
    int alertId_ = 0;
    std::exception_ptr failure_;
};

}  // namespace quintarn

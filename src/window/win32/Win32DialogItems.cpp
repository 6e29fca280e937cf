/*
 * Thin static wrappers that find each control by its id, through GetDlgItem or
 * SendDlgItemMessageW, and convert between the program's UTF-8 and the controls' UTF-16. They keep
 * no state, so each call stands alone on whatever dialog handle it is given.
 */
#include "window/win32/Win32DialogItems.h"

#include "base/win32/Utf16Text.h"

#include <algorithm>
#include <commctrl.h>

namespace quintarn {

std::string Win32DialogItems::text(HWND dialog, int id)
{
    const HWND item = ::GetDlgItem(dialog, id);
    // The buffer has room for the text and its terminator. It is then cut to the count
    // GetWindowTextW reports, which drops the terminator and any part left unfilled.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    return utf8FromUtf16(text);
}

void Win32DialogItems::setText(HWND dialog, int id, const std::string& text)
{
    ::SetDlgItemTextW(dialog, id, utf16FromUtf8ForDisplay(text).c_str());
}

bool Win32DialogItems::isTicked(HWND dialog, int id)
{
    return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void Win32DialogItems::setTicked(HWND dialog, int id, bool ticked)
{
    ::CheckDlgButton(dialog, id, ticked ? BST_CHECKED : BST_UNCHECKED);
}

void Win32DialogItems::setEnabled(HWND dialog, int id, bool enabled)
{
    ::EnableWindow(::GetDlgItem(dialog, id), enabled ? TRUE : FALSE);
}

void Win32DialogItems::fillList(HWND dialog, int id, const std::vector<std::string>& labels, int chosen)
{
    ::SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    for (const std::string& label : labels) {
        const std::wstring wide = utf16FromUtf8ForDisplay(label);
        ::SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    // A chosen value of -1 passed to CB_SETCURSEL leaves no entry shown.
    chooseListEntry(dialog, id, chosen);
}

void Win32DialogItems::chooseListEntry(HWND dialog, int id, int chosen)
{
    ::SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

int Win32DialogItems::listChoice(HWND dialog, int id)
{
    const LRESULT chosen = ::SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    // CB_ERR means no entry is chosen, and it is reported as -1.
    return chosen == CB_ERR ? -1 : static_cast<int>(chosen);
}

void Win32DialogItems::setSlider(HWND dialog, int id, int minimum, int maximum, int step, int value)
{
    ::SendDlgItemMessageW(dialog, id, TBM_SETRANGEMIN, FALSE, minimum);
    ::SendDlgItemMessageW(dialog, id, TBM_SETRANGEMAX, FALSE, maximum);
    ::SendDlgItemMessageW(dialog, id, TBM_SETLINESIZE, 0, step);
    // Page Up and Page Down move a tenth of the range, in whole steps.
    const int page = std::max(step, (maximum - minimum) / 10 / step * step);
    ::SendDlgItemMessageW(dialog, id, TBM_SETPAGESIZE, 0, page);
    ::SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, value);
}

int Win32DialogItems::sliderValue(HWND dialog, int id)
{
    return static_cast<int>(::SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
}

void Win32DialogItems::setNumberArrows(HWND dialog, int id, int minimum, int maximum, int step)
{
    ::SendDlgItemMessageW(dialog, id, UDM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
    // An interval of 0 seconds means each arrow press moves the number by step from the first
    // press on.
    UDACCEL acceleration = {0, static_cast<UINT>(step)};
    ::SendDlgItemMessageW(dialog, id, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&acceleration));
}

}  // namespace quintarn

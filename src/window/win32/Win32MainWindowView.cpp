// The main window's controls as the logic reads and writes them (WindowView), by their child
// windows.

#include "base/win32/Utf16Text.h"
#include "window/win32/Win32MainWindow.h"

#include <stdexcept>

namespace quintarn {

namespace {

std::string windowText(HWND window)
{
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return utf8FromUtf16(text);
}

}  // namespace

HWND Win32MainWindow::controlOfKind(ControlId control, ControlKind kind) const
{
    const ControlDesign& design = MainWindowControls::of(control);
    if (design.kind != kind) {
        // A control of another kind is a fault of the program's, not of the user's.
        throw std::logic_error(std::string("control ") + design.name + " is not of the kind asked for");
    }
    return controlHandle(control);
}

std::string Win32MainWindow::text(ControlId control) const
{
    return windowText(controlHandle(control));
}

void Win32MainWindow::setText(ControlId control, const std::string& text)
{
    HWND window = controlHandle(control);
    ::SetWindowTextW(window, utf16FromUtf8ForDisplay(text).c_str());
    // An owner-drawn label paints its caption over the skin: all of it again, not only the text.
    ::InvalidateRect(window, nullptr, FALSE);
}

void Win32MainWindow::repaintNow(ControlId control)
{
    ::RedrawWindow(controlHandle(control), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

bool Win32MainWindow::isShown(ControlId control) const
{
    // The control's own flag: a shown control inside the hidden panel is still shown.
    return (::GetWindowLongW(controlHandle(control), GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32MainWindow::setShown(ControlId control, bool shown)
{
    ::ShowWindow(controlHandle(control), shown ? SW_SHOWNA : SW_HIDE);
}

void Win32MainWindow::setEnabled(ControlId control, bool enabled)
{
    ::EnableWindow(controlHandle(control), enabled ? TRUE : FALSE);
}

bool Win32MainWindow::isTicked(ControlId checkBox) const
{
    return ::SendMessageW(controlOfKind(checkBox, ControlKind::CheckBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32MainWindow::setTicked(ControlId checkBox, bool ticked)
{
    ::SendMessageW(controlOfKind(checkBox, ControlKind::CheckBox), BM_SETCHECK,
                   ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int Win32MainWindow::listCount(ControlId list) const
{
    return static_cast<int>(
        ::SendMessageW(controlOfKind(list, ControlKind::DropDownList), CB_GETCOUNT, 0, 0));
}

std::string Win32MainWindow::listEntry(ControlId list, int index) const
{
    HWND box = controlOfKind(list, ControlKind::DropDownList);
    const LRESULT length = ::SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) {
        throw std::out_of_range("no entry " + std::to_string(index) + " in the list");
    }
    std::wstring entry(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(copied == CB_ERR ? 0 : static_cast<std::size_t>(copied));
    return utf8FromUtf16(entry);
}

void Win32MainWindow::addListEntry(ControlId list, const std::string& text)
{
    // The list is unsorted: the entry goes last, and the selection stays as it was.
    ::SendMessageW(controlOfKind(list, ControlKind::DropDownList), CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(utf16FromUtf8ForDisplay(text).c_str()));
}

void Win32MainWindow::setListEntry(ControlId list, int index, const std::string& text)
{
    HWND box = controlOfKind(list, ControlKind::DropDownList);
    // A list box changes an entry only by taking it out and putting it back, which forgets the
    // selection when it was that entry.
    const LRESULT selected = ::SendMessageW(box, CB_GETCURSEL, 0, 0);
    if (::SendMessageW(box, CB_DELETESTRING, static_cast<WPARAM>(index), 0) == CB_ERR) {
        throw std::out_of_range("no entry " + std::to_string(index) + " in the list");
    }
    ::SendMessageW(box, CB_INSERTSTRING, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(utf16FromUtf8ForDisplay(text).c_str()));
    ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void Win32MainWindow::clearList(ControlId list)
{
    ::SendMessageW(controlOfKind(list, ControlKind::DropDownList), CB_RESETCONTENT, 0, 0);
}

int Win32MainWindow::listSelection(ControlId list) const
{
    const LRESULT selected =
        ::SendMessageW(controlOfKind(list, ControlKind::DropDownList), CB_GETCURSEL, 0, 0);
    return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

void Win32MainWindow::setListSelection(ControlId list, int index)
{
    HWND box = controlOfKind(list, ControlKind::DropDownList);
    const int count = listCount(list);
    // An index outside the entries selects nothing.
    ::SendMessageW(box, CB_SETCURSEL,
                   index >= 0 && index < count ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
}

PixelRect Win32MainWindow::place(ControlId control) const
{
    HWND child = controlHandle(control);
    RECT area = {};
    ::GetWindowRect(child, &area);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT*>(&area), 2);
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

void Win32MainWindow::setPlace(ControlId control, const PixelRect& place)
{
    ::MoveWindow(controlHandle(control), place.left, place.top, place.width, place.height, TRUE);
}

}  // namespace quintarn

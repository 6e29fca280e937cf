// The main window's controls on Win32: each made as its child window from MainWindowControls,
// drawn where the window draws it, and each user event of theirs passed on to the logic.

#include "base/win32/Utf16Text.h"
#include "window/win32/Win32MainWindow.h"
#include "window/win32/Win32PictureButton.h"
#include "windowparts/win32/PaintSession.h"
#include "windowparts/win32/SelectedObject.h"
#include "windowparts/win32/Win32WindowClass.h"

#include <algorithm>
#include <commctrl.h>
#include <stdexcept>

namespace quintarn {

namespace {

// Child window ids: the control's place in the table from here on, clear of the dialog ids IDOK
// and IDCANCEL that the keyboard navigation sends for Enter and Escape.
constexpr int kFirstControlId = 100;

int idOf(ControlId control)
{
    return kFirstControlId + static_cast<int>(control);
}

// The status panel's own class: a plain container that hands its labels' drawing requests and
// notifications to the window, which draws and handles every control.
LRESULT CALLBACK panelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM:
    case WM_COMMAND:
        return ::SendMessageW(::GetParent(panel), message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        const PaintSession session(panel);
        ::FillRect(session.dc(), &session.area(), static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        return 0;
    }
    default:
        return ::DefWindowProcW(panel, message, wParam, lParam);
    }
}

const Win32WindowClass& panelClass()
{
    static const Win32WindowClass windowClass(L"QuintarnPanel", &panelProcedure);
    return windowClass;
}

struct ChildKind {
    const wchar_t* className;
    DWORD style;
    DWORD extendedStyle = 0;
};

// What each kind of control is made as. Labels, picture buttons and the credits hotspot are drawn
// by the window (WM_DRAWITEM) over its skin; a label takes no pointer input, so moves over it reach
// the window.
ChildKind childKindOf(const ControlDesign& control)
{
    const DWORD tabStop = control.tabIndex >= 0 ? WS_TABSTOP : 0;
    switch (control.kind) {
    case ControlKind::PictureButton:
    case ControlKind::Hotspot:
        return {Win32PictureButton::className(), 0};
    case ControlKind::Label:
        return {L"STATIC", SS_OWNERDRAW};
    case ControlKind::CommandButton:
        return {L"BUTTON", BS_PUSHBUTTON | tabStop};
    case ControlKind::CheckBox:
        return {L"BUTTON", BS_AUTOCHECKBOX | tabStop};
    case ControlKind::TextBox:
        return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | tabStop, WS_EX_CLIENTEDGE};
    case ControlKind::DropDownList:
        return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | tabStop};
    case ControlKind::Panel:
        return {panelClass().name(), WS_CLIPCHILDREN};
    case ControlKind::CaptureArea:
        break;
    }
    throw std::logic_error(std::string("no child window for control ") + control.name);
}

// How far the drop-down list of a list box reaches below its field, in pixels.
constexpr int kDroppedListHeight = 160;

int heightOf(HWND window)
{
    RECT area = {};
    ::GetWindowRect(window, &area);
    return area.bottom - area.top;
}

// Makes a drop-down list's field (in its font) as high as designed: its height is the selection's
// item height and a border that differs between systems, so the item height asked for is corrected
// by what the field turns out to be, a few times at most. (Wine answers CB_GETITEMHEIGHT with two
// pixels more than CB_SETITEMHEIGHT was given, so the correction builds on what was asked.)
void fitFieldHeight(HWND list, int heightPixels)
{
    LRESULT asked = ::SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    for (int attempt = 0; attempt < 3 && heightOf(list) != heightPixels; ++attempt) {
        asked += heightPixels - heightOf(list);
        ::SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), asked);
    }
}

}  // namespace

std::optional<ControlId> Win32MainWindow::controlOfId(int id)
{
    const int index = id - kFirstControlId;
    if (index < 0 || index >= kControlCount) {
        return std::nullopt;
    }
    return static_cast<ControlId>(index);
}

void Win32MainWindow::createControls()
{
    INITCOMMONCONTROLSEX commonControls = {sizeof commonControls, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&commonControls);
    toolTips_ = std::make_unique<Win32ToolTips>(window_.get());
    // In the table's order: the keyboard's tab order follows the order in which children are made.
    for (const ControlDesign& control : MainWindowControls::all()) {
        HWND made = createControl(control);
        handles_[static_cast<std::size_t>(control.id)] = made;
        ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.fontFor(control.font)), FALSE);
        if (control.kind == ControlKind::DropDownList) {
            fitFieldHeight(made, control.place.height);
        }
        if (control.kind == ControlKind::PictureButton && *control.toolTip != '\0') {
            toolTips_->set(made, control.toolTip);
        }
    }
}

HWND Win32MainWindow::createControl(const ControlDesign& control)
{
    const PixelRect& place = control.place;
    if (control.kind == ControlKind::CaptureArea) {
        Win32PreviewArea::Callbacks callbacks;
        callbacks.paintBackdrop = [this](HDC dc) { paintBackdrop(dc, previewArea_->handle()); };
        // From the area's own window procedure.
        callbacks.clicked = [this] {
            if (logic_) {
                stopOnFailure([this] { logic_->previewClicked(); });
            }
        };
        // Called by the capture control inside one of its calls, not from a window message.
        callbacks.controlSizeChanged = [this] {
            if (logic_) {
                logic_->previewAreaChanged();
            }
        };
        // The field around the picture is painted plain while a picture shows.
        callbacks.pictureCameOrWent = [this] {
            const PixelRect& plain = art::kPlainFieldWhilePictureShows;
            const RECT field = {plain.left, plain.top, plain.left + plain.width, plain.top + plain.height};
            ::InvalidateRect(window_.get(), &field, FALSE);
        };
        previewArea_ =
            std::make_unique<Win32PreviewArea>(window_.get(), idOf(control.id), place, std::move(callbacks));
        return previewArea_->handle();
    }
    const ChildKind kind = childKindOf(control);
    HWND parent = control.container ? handles_[static_cast<std::size_t>(*control.container)] : window_.get();
    const std::wstring text = utf16FromUtf8ForDisplay(control.text);
    const int height =
        control.kind == ControlKind::DropDownList ? place.height + kDroppedListHeight : place.height;
    UniqueWindow made(::CreateWindowExW(kind.extendedStyle, kind.className, text.c_str(),
                                        WS_CHILD | (control.shownAtStart ? WS_VISIBLE : 0) | kind.style,
                                        place.left, place.top, place.width, height, parent,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(idOf(control.id))),
                                        ::GetModuleHandleW(nullptr), nullptr));
    if (!made) {
        throw std::runtime_error(std::string("the control ") + control.name + " cannot be made");
    }
    if (control.kind == ControlKind::CheckBox) {
        ::SendMessageW(made.get(), BM_SETCHECK, control.tickedAtStart ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    controls_.push_back(std::move(made));
    return controls_.back().get();
}

void Win32MainWindow::controlCommand(ControlId control, int notification)
{
    switch (MainWindowControls::of(control).kind) {
    case ControlKind::PictureButton:
    case ControlKind::CommandButton:
    case ControlKind::CheckBox:
    case ControlKind::Hotspot:
        if (notification == BN_CLICKED) {
            logic_->controlClicked(control);
        }
        break;
    case ControlKind::DropDownList: {
        // A choice of the user's only, once: made in the open list (with the mouse or Enter), or
        // with the arrow keys on the closed one. A selection made in code sends no notification,
        // moving through the open list chooses nothing until it closes on an entry, and the
        // closed list's confirmation of a key's choice is not a second choice.
        const bool dropped = ::SendMessageW(controlHandle(control), CB_GETDROPPEDSTATE, 0, 0) != FALSE;
        if ((notification == CBN_SELENDOK && dropped) || (notification == CBN_SELCHANGE && !dropped)) {
            logic_->controlClicked(control);
        }
        break;
    }
    default:
        break;
    }
}

// --- Drawing ------------------------------------------------------------------------------------

void Win32MainWindow::paintBackdrop(HDC dc, HWND child) const
{
    RECT area = {};
    ::GetWindowRect(child, &area);
    ::MapWindowPoints(HWND_DESKTOP, window_.get(), reinterpret_cast<POINT*>(&area), 2);
    skin_.paintFace(dc, {area.left, area.top, area.right - area.left, area.bottom - area.top}, {0, 0},
                    previewArea_ && previewArea_->shownImage() != nullptr);
}

void Win32MainWindow::drawControl(const DRAWITEMSTRUCT& item)
{
    const auto control = controlOfId(static_cast<int>(item.CtlID));
    if (!control) {
        return;
    }
    const ControlDesign& design = MainWindowControls::of(*control);
    switch (design.kind) {
    case ControlKind::PictureButton:
        skin_.paintButtonFace(item.hDC, art::pictureOf(design.face));
        break;
    case ControlKind::Hotspot:
        paintBackdrop(item.hDC, item.hwndItem);  // transparent: the skin's about caption shows
        break;
    case ControlKind::Label:
        drawLabel(design, item);
        break;
    default:
        break;
    }
}

void Win32MainWindow::drawLabel(const ControlDesign& control, const DRAWITEMSTRUCT& item)
{
    RECT area = item.rcItem;
    if (control.opaque) {
        ::FillRect(item.hDC, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    } else {
        paintBackdrop(item.hDC, item.hwndItem);
    }
    const int length = ::GetWindowTextLengthW(item.hwndItem);
    std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(::GetWindowTextW(item.hwndItem, caption.data(), length + 1)));
    if (caption.empty()) {
        return;
    }
    UINT format = DT_NOPREFIX;
    switch (control.alignment) {
    case HorizontalAlignment::Left:
        format |= DT_LEFT;
        break;
    case HorizontalAlignment::Centre:
        format |= DT_CENTER;
        break;
    case HorizontalAlignment::Right:
        format |= DT_RIGHT;
        break;
    }
    format |= control.wordWrap ? DT_WORDBREAK : 0;
    // In the font the label was given (WM_SETFONT), so that the font it reports is the one it draws in.
    const SelectedObject font(item.hDC,
                              reinterpret_cast<HGDIOBJ>(::SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    if (control.verticalAlignment == VerticalAlignment::Centre) {
        // DrawText centres only single lines itself: the text's height is measured first.
        RECT measured = area;
        ::DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &measured,
                    format | DT_CALCRECT);
        const LONG textHeight = measured.bottom - measured.top;
        area.top += std::max(0L, ((area.bottom - area.top) - textHeight) / 2);
    }
    const std::uint32_t colour = control.textColourRgb.value_or(0x000000);
    ::SetTextColor(item.hDC, RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &area, format);
}

}  // namespace quintarn

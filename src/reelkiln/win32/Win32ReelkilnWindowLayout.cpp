// Reelkiln's Win32 window: its controls, each made as a child window, and their places. The shown
// controls are stacked from the top at the client area's width; the details log takes the height
// that is left above the row of buttons, and the window grows to what they need, as the Linux
// window's layout does. Sizes come from the font's line height and the screen's
// pixels per inch, so that the window scales with the user's settings.

#include "base/win32/Utf16Text.h"
#include "reelkiln/win32/Win32ReelkilnWindow.h"
#include "windowparts/win32/SelectedObject.h"
#include "windowparts/win32/WindowDc.h"

#include <algorithm>
#include <commctrl.h>
#include <stdexcept>
#include <string>

namespace quintarn::reelkiln {

namespace {

// Child window ids: the control's place in ReelkilnControl from here on, clear of the dialog ids
// IDOK and IDCANCEL that the keyboard navigation sends for Enter and Escape.
constexpr int kFirstControlId = 100;

int idOf(ReelkilnControl control)
{
    return kFirstControlId + static_cast<int>(control);
}

// The controls stacked above the log, in their order from the top.
constexpr ReelkilnControl kStacked[] = {
    ReelkilnControl::Purpose,  ReelkilnControl::Headline,     ReelkilnControl::Progress,
    ReelkilnControl::TimeLeft, ReelkilnControl::VideoPath,    ReelkilnControl::MissingFrames,
    ReelkilnControl::Error,    ReelkilnControl::UnopenedPath,
};
// The buttons from the left; the close button stands alone at the right.
constexpr ReelkilnControl kLeftButtons[] = {ReelkilnControl::PlayButton, ReelkilnControl::ShowFolderButton,
                                            ReelkilnControl::MakeAgainButton, ReelkilnControl::SmoothButton};

struct ChildKind {
    const wchar_t* className;
    DWORD style;
    DWORD extendedStyle = 0;
};

ChildKind childKindOf(ReelkilnControl control)
{
    switch (control) {
    case ReelkilnControl::Progress:
        return {PROGRESS_CLASSW, PBS_SMOOTH};
    case ReelkilnControl::VideoPath:
        // Read-only and borderless, as text that can be selected and copied.
        return {L"EDIT", ES_MULTILINE | ES_READONLY};
    case ReelkilnControl::UnopenedPath:
        return {L"EDIT", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ReelkilnControl::PlayButton:
    case ReelkilnControl::ShowFolderButton:
    case ReelkilnControl::MakeAgainButton:
    case ReelkilnControl::SmoothButton:
    case ReelkilnControl::CloseButton:
        return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
    default:
        return {L"STATIC", SS_LEFT | SS_NOPREFIX};
    }
}

bool isButton(ReelkilnControl control)
{
    return control >= ReelkilnControl::PlayButton;
}

bool isShown(HWND control)
{
    // The control's own flag: the window around it may not be shown yet.
    return (::GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::wstring textOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

int screenPixelsPerInch()
{
    const WindowDc screen(nullptr);
    const int pixelsPerInch = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

// Pixels at 96 pixels per inch, on this screen.
int scaled(int pixels)
{
    static const int pixelsPerInch = screenPixelsPerInch();
    return ::MulDiv(pixels, pixelsPerInch, 96);
}

}  // namespace

std::optional<ReelkilnControl> Win32ReelkilnWindow::controlOfId(int id)
{
    const int index = id - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(kControlCount)) {
        return std::nullopt;
    }
    return static_cast<ReelkilnControl>(index);
}

void Win32ReelkilnWindow::createControls()
{
    INITCOMMONCONTROLSEX commonControls = {sizeof commonControls, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&commonControls);
    // In ReelkilnControl's order: the keyboard's tab order follows the order in which children are made.
    for (std::size_t index = 0; index < kControlCount; ++index) {
        const auto control = static_cast<ReelkilnControl>(index);
        HWND made = nullptr;
        if (control == ReelkilnControl::Details) {
            details_ = std::make_unique<Win32DetailsLog>(window_.get(), idOf(control));
            made = details_->handle();
        } else {
            const ChildKind kind = childKindOf(control);
            controls_.emplace_back(::CreateWindowExW(
                kind.extendedStyle, kind.className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kind.style,
                0, 0, 0, 0, window_.get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(idOf(control))),
                ::GetModuleHandleW(nullptr), nullptr));
            made = controls_.back().get();
            if (made == nullptr) {
                throw std::runtime_error("a control of Reelkiln's window cannot be made");
            }
        }
        handles_[index] = made;
        HFONT font = control == ReelkilnControl::Headline ? boldFont_.get() : font_.get();
        ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    toolTips_ = std::make_unique<Win32ToolTips>(window_.get());
}

int Win32ReelkilnWindow::lineHeight() const
{
    const WindowDc dc(window_.get());
    const SelectedObject font(dc.get(), font_.get());
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc.get(), &metrics);
    return metrics.tmHeight;
}

int Win32ReelkilnWindow::heightOf(ReelkilnControl control, int width) const
{
    if (control == ReelkilnControl::Progress) {
        return lineHeight() + scaled(4);
    }
    if (control == ReelkilnControl::UnopenedPath) {
        return lineHeight() + scaled(8);  // its border and the space inside it
    }
    if (isButton(control)) {
        return lineHeight() + scaled(10);
    }
    // Text wrapped at the control's width in its font (the headline's is bold), one line at least.
    HWND handle = controlHandle(control);
    const WindowDc dc(handle);
    const SelectedObject font(dc.get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(handle, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc.get(), &metrics);
    const std::wstring text = textOf(handle);
    if (text.empty()) {
        return metrics.tmHeight;
    }
    // An edit box keeps a margin inside its edges.
    const int textWidth = control == ReelkilnControl::VideoPath ? width - scaled(6) : width;
    RECT area = {0, 0, std::max(textWidth, 1), 0};
    ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &area,
                DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    return std::max<int>(area.bottom - area.top, metrics.tmHeight);
}

int Win32ReelkilnWindow::buttonWidthOf(ReelkilnControl button) const
{
    HWND handle = controlHandle(button);
    const WindowDc dc(handle);
    const SelectedObject font(dc.get(), font_.get());
    const std::wstring caption = textOf(handle);
    SIZE extent = {};
    ::GetTextExtentPoint32W(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &extent);
    return std::max<int>(extent.cx + scaled(20), scaled(75));
}

SIZE Win32ReelkilnWindow::smallestClientSize() const
{
    const int margin = scaled(11);
    const int gap = scaled(6);
    int buttonsWidth = buttonWidthOf(ReelkilnControl::CloseButton);
    for (const ReelkilnControl button : kLeftButtons) {
        if (isShown(controlHandle(button))) {
            buttonsWidth += buttonWidthOf(button) + gap;
        }
    }
    const int width = std::max(scaled(480), buttonsWidth + scaled(20) + 2 * margin);
    int height = 2 * margin;
    for (const ReelkilnControl control : kStacked) {
        if (isShown(controlHandle(control))) {
            height += heightOf(control, width - 2 * margin) + gap;
        }
    }
    // Three lines of the log at least, and the buttons.
    height += 3 * lineHeight() + scaled(8) + gap + heightOf(ReelkilnControl::CloseButton, 0);
    return {width, height};
}

void Win32ReelkilnWindow::layOut()
{
    RECT client = {};
    ::GetClientRect(window_.get(), &client);
    if (client.right <= 0 || client.bottom <= 0) {
        return;  // minimized, or not sized yet
    }
    // Grown first when what it shows now needs more room (a long error, a button more) than it
    // has, as the Linux window's layout grows it: the new size lays the controls out (WM_SIZE), so
    // that they are never placed over each other in the smaller one, even for a moment. Controls
    // that once lay over a button leave their pixels on it.
    const SIZE smallest = smallestClientSize();
    if (smallest.cx > client.right || smallest.cy > client.bottom) {
        const SIZE outer =
            outerSizeOf({std::max(smallest.cx, client.right), std::max(smallest.cy, client.bottom)});
        ::SetWindowPos(window_.get(), nullptr, 0, 0, outer.cx, outer.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT grown = {};
        ::GetClientRect(window_.get(), &grown);
        if (grown.right != client.right || grown.bottom != client.bottom) {
            return;  // laid out at the new size already
        }
        // Held at its size (maximized, or by the screen): laid out in what there is, below.
    }
    const int margin = scaled(11);
    const int gap = scaled(6);
    const int width = client.right - 2 * margin;
    // Every control moves at once.
    HDWP moves = ::BeginDeferWindowPos(static_cast<int>(kControlCount));
    const auto place = [&moves](HWND control, int x, int y, int placeWidth, int placeHeight) {
        if (moves != nullptr) {
            moves = ::DeferWindowPos(moves, control, nullptr, x, y, placeWidth, placeHeight,
                                     SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (moves == nullptr) {  // the system could not gather the moves: one by one
            ::SetWindowPos(control, nullptr, x, y, placeWidth, placeHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    int top = margin;
    for (const ReelkilnControl control : kStacked) {
        HWND handle = controlHandle(control);
        if (isShown(handle)) {
            const int height = heightOf(control, width);
            place(handle, margin, top, width, height);
            top += height + gap;
        }
    }
    // The log takes the height left above the buttons, a few lines at least; in a window held too
    // small the buttons go below it rather than under it.
    const int buttonHeight = heightOf(ReelkilnControl::CloseButton, 0);
    const int smallestLog = 3 * lineHeight() + scaled(8);
    const int buttonsTop = std::max<int>(client.bottom - margin - buttonHeight, top + smallestLog + gap);
    place(details_->handle(), margin, top, width, buttonsTop - gap - top);
    int left = margin;
    for (const ReelkilnControl button : kLeftButtons) {
        HWND handle = controlHandle(button);
        if (isShown(handle)) {
            const int buttonWidth = buttonWidthOf(button);
            place(handle, left, buttonsTop, buttonWidth, buttonHeight);
            left += buttonWidth + gap;
        }
    }
    const int closeWidth = buttonWidthOf(ReelkilnControl::CloseButton);
    place(controlHandle(ReelkilnControl::CloseButton),
          std::max<int>(client.right - margin - closeWidth, left), buttonsTop, closeWidth, buttonHeight);
    if (moves != nullptr) {
        ::EndDeferWindowPos(moves);
    }
}

SIZE Win32ReelkilnWindow::outerSizeOf(SIZE client) const
{
    RECT outer = {0, 0, client.cx, client.cy};
    ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongW(window_.get(), GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongW(window_.get(), GWL_EXSTYLE)));
    return {outer.right - outer.left, outer.bottom - outer.top};
}

HBRUSH Win32ReelkilnWindow::colourStatic(HDC dc, HWND)
{
    // What went wrong, in red on the window's face.
    ::SetTextColor(dc, RGB(0xb0, 0x00, 0x20));
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace quintarn::reelkiln

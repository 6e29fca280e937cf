#include "window/win32/Win32DialogMeasure.h"

#include "windowparts/win32/SelectedObject.h"
#include "windowparts/win32/WindowDc.h"

#include <algorithm>

namespace quintarn {

namespace {

// Room beside a dialog's title in pixels at 96 dots per inch: the title bar's margins and the gap
// before the close button.
constexpr int kTitleBarMarginsAt96Dpi = 40;

}  // namespace

Win32DialogMeasure::Win32DialogMeasure()
{
    const WindowDc screen(nullptr);
    const int pixelsPerInch = std::max(96, ::GetDeviceCaps(screen.get(), LOGPIXELSY));
    // What DS_SHELLFONT makes of "MS Shell Dlg" 8 points.
    LOGFONTW dialogFont = {};
    dialogFont.lfHeight = -::MulDiv(8, pixelsPerInch, 72);
    dialogFont.lfWeight = FW_NORMAL;
    dialogFont.lfCharSet = DEFAULT_CHARSET;
    ::lstrcpynW(dialogFont.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
    dialogFont_.reset(::CreateFontIndirectW(&dialogFont));
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        captionFont_.reset(::CreateFontIndirectW(&metrics.lfCaptionFont));
    }
    // Windows' own reckoning of the average width: the alphabet's width over 26, rounded.
    const int alphabet =
        pixelsAcross(dialogFont_.get(), L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    if (alphabet > 0) {
        averageCharacterWidth_ = (alphabet / 26 + 1) / 2;
    }
}

int Win32DialogMeasure::pixelsAcross(HFONT font, const std::wstring& text) const
{
    const WindowDc screen(nullptr);
    const SelectedObject selected(screen.get(), font != nullptr ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    ::GetTextExtentPoint32W(screen.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

short Win32DialogMeasure::unitsAcross(int pixels) const
{
    return static_cast<short>((pixels * 4 + averageCharacterWidth_ - 1) / averageCharacterWidth_);
}

short Win32DialogMeasure::textWidth(const std::wstring& text) const
{
    // One unit more: a label cut by a pixel loses its last letter.
    return static_cast<short>(unitsAcross(pixelsAcross(dialogFont_.get(), text)) + 1);
}

short Win32DialogMeasure::titleWidth(const std::wstring& title) const
{
    const WindowDc screen(nullptr);
    const int pixelsPerInch = std::max(96, ::GetDeviceCaps(screen.get(), LOGPIXELSY));
    const int pixels = pixelsAcross(captionFont_.get(), title) + ::GetSystemMetrics(SM_CXSIZE) +
                       2 * ::GetSystemMetrics(SM_CXFIXEDFRAME) +
                       ::MulDiv(kTitleBarMarginsAt96Dpi, pixelsPerInch, 96);
    return unitsAcross(pixels);
}

}  // namespace quintarn

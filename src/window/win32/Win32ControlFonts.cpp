#include "window/win32/Win32ControlFonts.h"

#include "base/win32/Utf16Text.h"
#include "windowparts/win32/SystemMessageFont.h"
#include "windowparts/win32/WindowDc.h"

#include <cwchar>

namespace quintarn {

namespace {

// Pixels per inch of the screen that the window is drawn on (96 unless the user set a scaling).
int screenPixelsPerInch()
{
    const WindowDc screen(nullptr);
    const int pixelsPerInch = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

}  // namespace

Win32ControlFonts::Win32ControlFonts() : defaultFont_(systemMessageFont()) {}

HFONT Win32ControlFonts::fontFor(const FontFacts& facts)
{
    if (facts.family == nullptr) {
        return defaultFont_.get();
    }
    const auto key = std::make_tuple(std::string(facts.family), facts.points, facts.bold);
    auto found = named_.find(key);
    if (found == named_.end()) {
        LOGFONTW font = {};
        // A negative height asks for the character height (the font's size in points) rather than
        // the cell height.
        font.lfHeight = -::MulDiv(facts.points, screenPixelsPerInch(), 72);
        font.lfWeight = facts.bold ? FW_BOLD : FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        font.lfQuality = DEFAULT_QUALITY;
        const std::wstring family = utf16FromUtf8ForDisplay(facts.family);
        std::wcsncpy(font.lfFaceName, family.c_str(), LF_FACESIZE - 1);
        found = named_.emplace(key, UniqueFont(::CreateFontIndirectW(&font))).first;
    }
    return found->second ? found->second.get() : defaultFont_.get();
}

}  // namespace quintarn

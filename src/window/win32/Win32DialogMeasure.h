#pragma once

#include "windowparts/win32/GdiHandles.h"

#include <string>

namespace quintarn {

// Text measured in the dialog units of the dialogs Win32DialogTemplate builds, so that a dialog's
// labels, lists and title fit whatever the user's font and scaling: the system's dialog font on
// this screen, and the title bar's font for the title.
class Win32DialogMeasure {
public:
    Win32DialogMeasure();

    // Dialog units across that `text` takes on one line in the dialog font.
    short textWidth(const std::wstring& text) const;
    // Dialog units across a dialog needs to show `title` whole in its title bar, beside the close
    // button.
    short titleWidth(const std::wstring& title) const;

private:
    int pixelsAcross(HFONT font, const std::wstring& text) const;
    short unitsAcross(int pixels) const;

    UniqueFont dialogFont_;
    UniqueFont captionFont_;
    // The dialog font's average character width in pixels, as Windows reckons it for dialog units
    // (four units to it).
    int averageCharacterWidth_ = 6;
};

}  // namespace quintarn

#pragma once

#include "face/ControlDesign.h"
#include "windowparts/win32/GdiHandles.h"

#include <map>
#include <string>
#include <tuple>

namespace quintarn {

// The fonts of the window's controls, each made once and kept while the window lives: those the
// controls table names ("Arial" 9 pt bold for the face's captions), and the system's message font
// for the controls that name none, as the system's own dialogs use.
class Win32ControlFonts {
public:
    Win32ControlFonts();

    // The font for these facts; the default font when they name no family.
    HFONT fontFor(const FontFacts& facts);

private:
    UniqueFont defaultFont_;
    std::map<std::tuple<std::string, int, bool>, UniqueFont> named_;
};

}  // namespace quintarn

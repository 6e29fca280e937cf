#pragma once

#include <string>
#include <vector>
#include <windows.h>

namespace quintarn {

// The controls of a dialog, each found by its id, read and set in UTF-8 as the program's logic
// speaks it. Setting a control this way sends no notification that a user's change would.
class Win32DialogItems {
public:
    static std::string text(HWND dialog, int id);
    static void setText(HWND dialog, int id, const std::string& text);
    static bool isTicked(HWND dialog, int id);
    static void setTicked(HWND dialog, int id, bool ticked);
    static void setEnabled(HWND dialog, int id, bool enabled);
    // A drop-down list filled with `labels`, showing the entry at `chosen` (-1: none).
    static void fillList(HWND dialog, int id, const std::vector<std::string>& labels, int chosen);
    static void chooseListEntry(HWND dialog, int id, int chosen);
    // The entry the list shows; -1 for none.
    static int listChoice(HWND dialog, int id);
    // A slider's range, the steps its arrow and page keys move it by, and where it stands.
    static void setSlider(HWND dialog, int id, int minimum, int maximum, int step, int value);
    static int sliderValue(HWND dialog, int id);
    // The range of a number field's arrows and the step they move by. They take the number to
    // move from out of their field, so the field's text is all that says where they stand.
    static void setNumberArrows(HWND dialog, int id, int minimum, int maximum, int step);
};

}  // namespace quintarn

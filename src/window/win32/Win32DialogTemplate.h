#pragma once

#include <string>
#include <vector>
#include <windows.h>

namespace quintarn {

// A dialog built in memory rather than from a resource script (the device dialogs' rows depend on
// the device): an extended dialog template (DLGTEMPLATEEX) in the system's dialog font, "MS Shell
// Dlg" 8 points, which Windows maps to its own UI font. Places and sizes are in dialog units, as
// resource scripts give them (a quarter of the font's average character width across, an eighth
// of its height down), so the dialog grows with the user's font and scaling.
class Win32DialogTemplate {
public:
    // A modal dialog with a title bar, a close button and no sizing border, `width` x `height`
    // dialog units of client area. `childPanel`: instead a borderless child that takes part in its
    // parent's keyboard navigation (DS_CONTROL), with a vertical scroll bar when `scrolls`.
    enum class Kind { Modal, ChildPanel };
    Win32DialogTemplate(const std::wstring& title, short width, short height, Kind kind = Kind::Modal,
                        bool scrolls = false);

    struct Item {
        std::wstring className;  // L"BUTTON", L"EDIT", L"STATIC", L"COMBOBOX", TRACKBAR_CLASSW...
        std::wstring text;
        int id = -1;
        DWORD style = 0;  // WS_CHILD and WS_VISIBLE are added
        short x = 0;
        short y = 0;
        short width = 0;
        short height = 0;
        DWORD extendedStyle = 0;
    };
    void add(Item item);

    // The usual controls, at the heights Windows' design guidelines give them.
    void addLabel(const std::wstring& text, short x, short y, short width, int id = -1);
    // A push button 14 units tall; the default one is pressed by Enter.
    void addButton(const std::wstring& text, int id, short x, short y, short width, bool isDefault = false);
    void addCheckBox(const std::wstring& text, int id, short x, short y, short width);
    // A drop-down list 14 units tall whose open list shows up to `listRows` entries.
    void addDropDownList(int id, short x, short y, short width, int listRows = 10);
    // A number field 14 units tall; `signedNumbers` lets it take a minus sign.
    void addNumberField(int id, short x, short y, short width, bool signedNumbers);
    // Up and down arrows at the right end of the field added just before (their buddy), which
    // write the number into it.
    void addNumberArrows(int id);
    // A slider; without a Tab stop where a number field beside it takes the keyboard.
    void addSlider(int id, short x, short y, short width, bool tabStop);
    // Text that wraps over `height` units; what the dialog says back to the user.
    void addMessage(int id, short x, short y, short width, short height);

    short width() const { return width_; }
    short height() const { return height_; }
    // The template's bytes, DWORD-aligned, for DialogBoxIndirectParamW and CreateDialogIndirectParamW.
    std::vector<WORD> build() const;

private:
    std::wstring title_;
    short width_;
    short height_;
    DWORD style_;
    DWORD extendedStyle_ = 0;
    std::vector<Item> items_;
};

}  // namespace quintarn

#include "window/win32/Win32DialogTemplate.h"

#include <algorithm>
#include <commctrl.h>
#include <utility>

namespace quintarn {

namespace {

constexpr short kPointSize = 8;
constexpr wchar_t kTypeface[] = L"MS Shell Dlg";
constexpr short kControlHeight = 14;

// The template's fields in order, as 16-bit words in the byte order of the machine (x86: little
// endian, as the system reads them).
class TemplateWriter {
public:
    void word(WORD value) { words_.push_back(value); }
    void dword(DWORD value)
    {
        word(LOWORD(value));
        word(HIWORD(value));
    }
    void text(const std::wstring& value)
    {
        for (const wchar_t character : value) {
            word(static_cast<WORD>(character));
        }
        word(0);
    }
    void alignToDword()
    {
        if (words_.size() % 2 != 0) {
            word(0);
        }
    }
    std::vector<WORD> take() { return std::move(words_); }

private:
    std::vector<WORD> words_;
};

}  // namespace

Win32DialogTemplate::Win32DialogTemplate(const std::wstring& title, short width, short height, Kind kind,
                                         bool scrolls)
    : title_(title), width_(width), height_(height)
{
    // DS_SHELLFONT: "MS Shell Dlg" means the system's own dialog font.
    if (kind == Kind::Modal) {
        style_ = DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    } else {
        style_ = DS_SHELLFONT | DS_CONTROL | WS_CHILD | WS_VISIBLE | (scrolls ? WS_VSCROLL : 0);
        extendedStyle_ = WS_EX_CONTROLPARENT;
    }
}

void Win32DialogTemplate::add(Item item)
{
    items_.push_back(std::move(item));
}

void Win32DialogTemplate::addLabel(const std::wstring& text, short x, short y, short width, int id)
{
    // Centred on a 14-unit control's line: labels are 8 units tall.
    add({L"STATIC", text, id, SS_LEFT | SS_NOPREFIX, x, static_cast<short>(y + 3), width, 8});
}

void Win32DialogTemplate::addButton(const std::wstring& text, int id, short x, short y, short width,
                                    bool isDefault)
{
    add({L"BUTTON", text, id, static_cast<DWORD>((isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP),
         x, y, width, kControlHeight});
}

void Win32DialogTemplate::addCheckBox(const std::wstring& text, int id, short x, short y, short width)
{
    add({L"BUTTON", text, id, BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP, x, static_cast<short>(y + 2), width,
         10});
}

void Win32DialogTemplate::addDropDownList(int id, short x, short y, short width, int listRows)
{
    // A combo box's height in a template includes its open list.
    const short height = static_cast<short>(kControlHeight + 10 * std::max(1, listRows));
    add({L"COMBOBOX", L"", id, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, x, y, width, height});
}

void Win32DialogTemplate::addNumberField(int id, short x, short y, short width, bool signedNumbers)
{
    const DWORD digitsOnly = signedNumbers ? 0 : ES_NUMBER;
    add({L"EDIT", L"", id, ES_LEFT | ES_AUTOHSCROLL | digitsOnly | WS_TABSTOP, x, y, width, kControlHeight,
         WS_EX_CLIENTEDGE});
}

void Win32DialogTemplate::addNumberArrows(int id)
{
    // Placed and sized by the control itself beside its buddy.
    add({UPDOWN_CLASSW, L"", id,
         UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS | UDS_ARROWKEYS, 0, 0, 0, 0});
}

void Win32DialogTemplate::addSlider(int id, short x, short y, short width, bool tabStop)
{
    add({TRACKBAR_CLASSW, L"", id, static_cast<DWORD>(TBS_HORZ | TBS_NOTICKS | (tabStop ? WS_TABSTOP : 0)), x,
         y, width, kControlHeight});
}

void Win32DialogTemplate::addMessage(int id, short x, short y, short width, short height)
{
    add({L"STATIC", L"", id, SS_LEFT | SS_NOPREFIX, x, y, width, height});
}

std::vector<WORD> Win32DialogTemplate::build() const
{
    TemplateWriter out;
    out.word(1);       // dlgVer
    out.word(0xFFFF);  // signature: the extended template
    out.dword(0);      // helpID
    out.dword(extendedStyle_);
    out.dword(style_);
    out.word(static_cast<WORD>(items_.size()));
    for (const short place : {short{0}, short{0}, width_, height_}) {
        out.word(static_cast<WORD>(place));
    }
    out.word(0);  // no menu
    out.word(0);  // the system's dialog class
    out.text(title_);
    out.word(kPointSize);
    out.word(FW_NORMAL);
    out.word(MAKEWORD(FALSE, DEFAULT_CHARSET));  // italic, then the character set
    out.text(kTypeface);
    for (const Item& item : items_) {
        out.alignToDword();
        out.dword(0);  // helpID
        out.dword(item.extendedStyle);
        out.dword(item.style | WS_CHILD | WS_VISIBLE);
        for (const short place : {item.x, item.y, item.width, item.height}) {
            out.word(static_cast<WORD>(place));
        }
        out.dword(static_cast<DWORD>(item.id));
        out.text(item.className);
        out.text(item.text);
        out.word(0);  // no creation data
    }
    return out.take();
}

}  // namespace quintarn

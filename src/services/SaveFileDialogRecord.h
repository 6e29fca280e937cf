#pragma once

#include <cstdint>
#include <string>

namespace quintarn {

// An owner window as the dialogs know it: the window system's id of a top-level window
// (QWidget::winId() in the program). 0 is no owner.
using WindowHandle = std::intptr_t;

// The callers' way of saying "no owner window".
inline constexpr WindowHandle kNoOwnerWindow = -1;

// Flags of the save-file dialog record. They keep the values of the Windows common dialog's
// OFN_ flags, because callers and saved settings speak those numbers.
inline constexpr std::uint32_t OFN_READONLY = 0x00000001;
inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
inline constexpr std::uint32_t OFN_NOCHANGEDIR = 0x00000008;
inline constexpr std::uint32_t OFN_SHOWHELP = 0x00000010;
inline constexpr std::uint32_t OFN_ENABLEHOOK = 0x00000020;
inline constexpr std::uint32_t OFN_ENABLETEMPLATE = 0x00000040;
inline constexpr std::uint32_t OFN_ENABLETEMPLATEHANDLE = 0x00000080;
inline constexpr std::uint32_t OFN_NOVALIDATE = 0x00000100;
inline constexpr std::uint32_t OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr std::uint32_t OFN_EXTENSIONDIFFERENT = 0x00000400;
inline constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr std::uint32_t OFN_CREATEPROMPT = 0x00002000;
inline constexpr std::uint32_t OFN_SHAREAWARE = 0x00004000;
inline constexpr std::uint32_t OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr std::uint32_t OFN_NOTESTFILECREATE = 0x00010000;
inline constexpr std::uint32_t OFN_NONETWORKBUTTON = 0x00020000;
inline constexpr std::uint32_t OFN_NOLONGNAMES = 0x00040000;
inline constexpr std::uint32_t OFN_EXPLORER = 0x00080000;
inline constexpr std::uint32_t OFN_NODEREFERENCELINKS = 0x00100000;
inline constexpr std::uint32_t OFN_LONGNAMES = 0x00200000;

// Everything a save-file dialog is given and hands back, field for field as the Windows common
// dialog's 76-byte record of 8-bit text carries it. Texts are UTF-8. The three "buffers" keep
// their full length: lpstrFile is exactly nMaxFile characters, padded with NUL characters, and
// lpstrFilter holds NUL-separated fields ending in two NUL characters.
struct SaveFileDialogRecord {
    static constexpr std::uint32_t kRecordSizeBytes = 76;

    std::uint32_t lStructSize = kRecordSizeBytes;
    WindowHandle hwndOwner = 0;
    std::intptr_t hInstance = 0;
    std::string lpstrFilter;
    const char* lpstrCustomFilter = nullptr;  // no custom filter is kept
    std::uint32_t nMaxCustFilter = 0;
    std::uint32_t nFilterIndex = 0;  // from 1
    std::string lpstrFile;           // in: the initial name; out: the chosen path(s)
    std::uint32_t nMaxFile = 0;
    std::string lpstrFileTitle;  // out: the chosen file's name without its folder
    std::uint32_t nMaxFileTitle = 0;
    std::string lpstrInitialDir;
    std::string lpstrTitle;
    std::uint32_t Flags = 0;
    std::uint16_t nFileOffset = 0;     // out: where the name starts in lpstrFile
    std::uint16_t nFileExtension = 0;  // out: where the extension starts in lpstrFile, 0 for none
    std::string lpstrDefExt;           // without the dot
    std::intptr_t lCustData = 0;
    const void* lpfnHook = nullptr;        // no hook procedure is ever installed
    const char* lpTemplateName = nullptr;  // no custom dialog template either
};

}  // namespace quintarn

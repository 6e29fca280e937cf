/*
 * Gives callers a by-reference save-dialog interface over SaveFileDialogPort. buildRecord turns
 * the caller's strings into a Windows-style record: a "|"-separated filter becomes a NUL-separated
 * list, and the names go into fixed-size NUL-padded buffers. show runs the plain or the preview
 * dialog. Only after a confirmed dialog are the texts up to the first NUL, the flags, the filter
 * index and the chosen filter entry copied back into the caller's variables. On Cancel or a failed
 * dialog, those variables are left as they were.
 */
#include "services/SaveFileDialogs.h"

#include <exception>

namespace quintarn {

namespace {

// A text followed by NUL characters up to exactly `size` characters. A text that leaves no room
// for a closing NUL is not used.
std::string nulPaddedBuffer(const std::string& text, std::size_t size)
{
    std::string buffer(size, '\0');
    // A text as long as the buffer or longer leaves the buffer all NUL; with size 10, a
    // 10-character name is dropped entirely.
    if (text.size() < size) {
        buffer.replace(0, text.size(), text);
    }
    return buffer;
}

std::string textBeforeFirstNul(const std::string& buffer)
{
    // With no NUL, find gives npos and the whole buffer is returned.
    return buffer.substr(0, buffer.find('\0'));
}

// The caller's flags without a hook procedure or a dialog template: none is ever installed.
std::uint32_t callerFlags(std::int32_t nFlags)
{
    // Every other bit the caller sets passes through unchanged.
    return static_cast<std::uint32_t>(nFlags) & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
}

}  // namespace

std::string SaveFileDialogs::convertFilter(const std::string& sFilter)
{
    std::string converted = sFilter;
    for (char& c : converted) {
        if (c == '|' || c == ':') {
            // A colon is a separator too, so any colon in a description splits it into an extra
            // field.
            c = '\0';
        }
    }
    // Two NULs close the list. "Bitmap files (*.bmp)|*.bmp" becomes "Bitmap files (*.bmp)", NUL,
    // "*.bmp", NUL, NUL.
    converted.append(2, '\0');
    return converted;
}

std::string SaveFileDialogs::GetFilterEntry(const std::string& sList, std::int32_t nIndex)
{
    // An index below 1, or a list that is one lone NUL, names no entry.
    if (nIndex < 1 || sList == std::string(1, '\0')) {
        return {};
    }
    std::size_t scan = 0;
    while (true) {
        // The list's closing NUL characters: there is no entry here or after.
        if (scan >= sList.size() ||
            (sList[scan] == '\0' && (scan + 1 == sList.size() || sList[scan + 1] == '\0'))) {
            return {};
        }
        // scan sits at the start of a description; firstNul ends the description and secondNul
        // ends its pattern.
        const std::size_t firstNul = sList.find('\0', scan);
        if (firstNul == std::string::npos) {
            return {};
        }
        const std::size_t secondNul = sList.find('\0', firstNul + 1);
        if (nIndex == 1) {
            // The entry keeps the NUL between description and pattern. On the list above with
            // index 1, firstNul is 20, secondNul is 26, and substr(0, 26) is the description, NUL,
            // "*.bmp".
            return sList.substr(scan, secondNul == std::string::npos ? std::string::npos : secondNul - scan);
        }
        if (secondNul == std::string::npos) {
            return {};
        }
        // Skips one description/pattern pair and counts down until nIndex reaches 1.
        scan = secondNul + 1;
        --nIndex;
    }
}

SaveFileDialogRecord SaveFileDialogs::buildRecord(const std::string& sFileName, const std::string& sFileTitle,
                                                  const std::string& sFilter, std::int32_t nFilterIdx,
                                                  const std::string& sInitDir, const std::string& sDlgTitle,
                                                  const std::string& sDefExt, WindowHandle hOwner,
                                                  std::uint32_t flags)
{
    SaveFileDialogRecord record;
    record.lStructSize = SaveFileDialogRecord::kRecordSizeBytes;
    // The callers' kNoOwnerWindow (-1) becomes 0, which is the record's no-owner value.
    record.hwndOwner = hOwner == kNoOwnerWindow ? 0 : hOwner;
    record.hInstance = 0;
    record.lpstrFilter = convertFilter(sFilter);
    record.lpstrCustomFilter = nullptr;
    record.nMaxCustFilter = 0;
    // A negative nFilterIdx becomes a large unsigned value here.
    record.nFilterIndex = static_cast<std::uint32_t>(nFilterIdx);
    record.lpstrFile = nulPaddedBuffer(sFileName, kFileBufferChars);
    record.nMaxFile = kFileBufferChars;
    record.lpstrFileTitle = nulPaddedBuffer(sFileTitle, kFileTitleBufferChars);
    record.nMaxFileTitle = kFileTitleBufferChars;
    record.lpstrInitialDir = sInitDir;
    record.lpstrTitle = sDlgTitle;
    record.Flags = flags;
    record.nFileOffset = 0;
    record.nFileExtension = 0;
    record.lpstrDefExt = sDefExt;
    record.lCustData = 0;
    record.lpfnHook = nullptr;
    record.lpTemplateName = nullptr;
    return record;
}

bool SaveFileDialogs::show(DialogKind kind, SaveFileDialogRecord& record)
{
    // A dialog that cannot be shown counts as cancelled, as the Windows dialog's zero result does.
    try {
        // Plain selects showSaveDialog, and every other kind selects the preview dialog.
        return kind == DialogKind::Plain ? dialogs_.showSaveDialog(record)
                                         : dialogs_.showSavePreviewDialog(record);
    } catch (const std::exception&) {
        // Only std::exception is turned into false; any other exception reaches the caller.
        return false;
    }
}

bool SaveFileDialogs::ShowSaveDlg(std::string& sFileName, std::string& sFileTitle, bool bOverwritePrompt,
                                  std::string& sFilter, std::int32_t& nFilterIdx, const std::string& sInitDir,
                                  const std::string& sDlgTitle, const std::string& sDefExt,
                                  WindowHandle hOwner, std::int32_t& nFlags)
{
    // The plain save dialog never shows the read-only box.
    std::uint32_t flags = callerFlags(nFlags) | OFN_HIDEREADONLY;
    if (bOverwritePrompt) {
        flags |= OFN_OVERWRITEPROMPT;
    }
    SaveFileDialogRecord record =
        buildRecord(sFileName, sFileTitle, sFilter, nFilterIdx, sInitDir, sDlgTitle, sDefExt, hOwner, flags);
    if (!show(DialogKind::Plain, record)) {
        return false;
    }
    // The buffers are NUL-padded, so only the text up to the first NUL is handed back.
    sFileName = textBeforeFirstNul(record.lpstrFile);
    sFileTitle = textBeforeFirstNul(record.lpstrFileTitle);
    // nFlags comes back with every flag the dialog left set, including OFN_EXTENSIONDIFFERENT and
    // OFN_READONLY.
    nFlags = static_cast<std::int32_t>(record.Flags);
    nFilterIdx = static_cast<std::int32_t>(record.nFilterIndex);
    // sFilter is replaced by the chosen entry, description and pattern joined by a NUL, or empty
    // when the returned index names none.
    sFilter = GetFilterEntry(record.lpstrFilter, nFilterIdx);
    return true;
}

bool SaveFileDialogs::ShowSavePreviewDlg(std::string& sFileName, std::string& sFileTitle, bool bFileMustExist,
                                         bool bMultiSelect, bool& bReadOnly, bool bHideReadOnly,
                                         std::string& sFilter, std::int32_t& nFilterIdx,
                                         const std::string& sInitDir, const std::string& sDlgTitle,
                                         const std::string& sDefExt, WindowHandle hOwner,
                                         std::int32_t& nFlags)
{
    std::uint32_t flags = callerFlags(nFlags);
    if (bFileMustExist) {
        flags |= OFN_FILEMUSTEXIST;
    }
    if (bMultiSelect) {
        flags |= OFN_ALLOWMULTISELECT;
    }
    if (bReadOnly) {
        flags |= OFN_READONLY;
    }
    if (bHideReadOnly) {
        flags |= OFN_HIDEREADONLY;
    }
    // The read-only, multi-select, must-exist and hidden-box choices reach the dialog only as flag
    // bits in the record.
    SaveFileDialogRecord record =
        buildRecord(sFileName, sFileTitle, sFilter, nFilterIdx, sInitDir, sDlgTitle, sDefExt, hOwner, flags);
    if (!show(DialogKind::Preview, record)) {
        return false;
    }
    sFileName = textBeforeFirstNul(record.lpstrFile);
    sFileTitle = textBeforeFirstNul(record.lpstrFileTitle);
    nFlags = static_cast<std::int32_t>(record.Flags);
    nFilterIdx = static_cast<std::int32_t>(record.nFilterIndex);
    sFilter = GetFilterEntry(record.lpstrFilter, nFilterIdx);
    if ((record.Flags & OFN_READONLY) != 0) {
        bReadOnly = true;
    }
    return true;
}

}  // namespace quintarn

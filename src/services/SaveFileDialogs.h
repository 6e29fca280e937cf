#pragma once

#include "services/SaveFileDialogPort.h"
#include "services/SaveFileDialogRecord.h"

#include <cstdint>
#include <string>

namespace quintarn {

// The two save-file dialogs of the tool, as routines that fill a dialog record, show it through a
// port and read the user's answer back. Arguments passed by reference are in/out: on a true result
// they hold the dialog's answer; after false they are not to be read.
//
// Filter texts are written as callers know them: descriptions and patterns separated by "|"
// (a ":" separates as well), "Bitmap files (*.bmp)|*.bmp". The dialog receives them with every
// separator turned into a NUL character and two more NUL characters at the end.
class SaveFileDialogs {
public:
    // Sizes of the file name and file title buffers, in bytes of UTF-8 text, NUL padding included.
    static constexpr std::uint32_t kFileBufferChars = 1024;
    static constexpr std::uint32_t kFileTitleBufferChars = 512;

    explicit SaveFileDialogs(SaveFileDialogPort& dialogs) : dialogs_(dialogs) {}

    // The plain save dialog. Always hides the read-only box; asks before replacing an existing file
    // when bOverwritePrompt is true. A hook or template flag in nFlags is dropped, every other bit
    // reaches the dialog. hOwner kNoOwnerWindow (-1) shows the dialog without an owner.
    bool ShowSaveDlg(std::string& sFileName, std::string& sFileTitle, bool bOverwritePrompt,
                     std::string& sFilter, std::int32_t& nFilterIdx, const std::string& sInitDir,
                     const std::string& sDlgTitle, const std::string& sDefExt, WindowHandle hOwner,
                     std::int32_t& nFlags);

    // The save dialog with a still of the selected video file. Adds no flag of its own: the
    // overwrite question and a hidden read-only box come only from the arguments or nFlags.
    // bReadOnly turns true when the read-only box is ticked as the dialog closes, and otherwise
    // keeps the value it was called with.
    bool ShowSavePreviewDlg(std::string& sFileName, std::string& sFileTitle, bool bFileMustExist,
                            bool bMultiSelect, bool& bReadOnly, bool bHideReadOnly, std::string& sFilter,
                            std::int32_t& nFilterIdx, const std::string& sInitDir,
                            const std::string& sDlgTitle, const std::string& sDefExt, WindowHandle hOwner,
                            std::int32_t& nFlags);

    // Entry nIndex (from 1) of a NUL-separated filter list: its description, a NUL and its pattern.
    // Empty for an empty list and for an index below 1 or past the last entry.
    static std::string GetFilterEntry(const std::string& sList, std::int32_t nIndex);

    // "desc|pattern" as the dialog receives it: "|" and ":" become NUL, two NUL characters follow.
    static std::string convertFilter(const std::string& sFilter);

    // The record both routines hand to the dialog. An initial name that does not fit its buffer
    // (a NUL must follow it) is not suggested at all rather than cut.
    static SaveFileDialogRecord buildRecord(const std::string& sFileName, const std::string& sFileTitle,
                                            const std::string& sFilter, std::int32_t nFilterIdx,
                                            const std::string& sInitDir, const std::string& sDlgTitle,
                                            const std::string& sDefExt, WindowHandle hOwner,
                                            std::uint32_t flags);

private:
    enum class DialogKind { Plain, Preview };

    bool show(DialogKind kind, SaveFileDialogRecord& record);

    SaveFileDialogPort& dialogs_;
};

}  // namespace quintarn

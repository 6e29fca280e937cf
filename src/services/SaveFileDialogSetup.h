#pragma once

#include "services/SaveFileDialogRecord.h"

#include <string>
#include <vector>

namespace quintarn {

// One file type of a dialog's list: "Bitmap files (*.bmp)" with the pattern "*.bmp" (several
// patterns are separated by ";").
struct FileTypeFilter {
    std::string description;
    std::string pattern;
};

// What a save-file dialog shows, read out of a dialog record: the part every dialog window needs,
// so that adapters read records the same way.
struct SaveFileDialogSetup {
    WindowHandle owner = 0;  // 0: no owner
    std::string title;
    std::string initialFolder;
    std::string initialName;  // the record's file buffer up to its first NUL
    std::vector<FileTypeFilter> filters;
    int selectedFilter = 0;  // from 1, always naming an entry of `filters`; 0 when there are none
    std::string defaultExtension;
    bool overwritePrompt = false;
    bool showReadOnlyBox = true;
    bool readOnlyTicked = false;
    bool multiSelect = false;
    bool fileMustExist = false;

    static SaveFileDialogSetup fromRecord(const SaveFileDialogRecord& record);

    // The name as the dialog takes it when the user types `path`: with "." and the default
    // extension appended when the last path component has no extension of its own.
    std::string withDefaultExtension(const std::string& path) const;
};

}  // namespace quintarn

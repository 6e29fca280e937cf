#pragma once

#include "base/win32/UniqueWindow.h"

#include <string>
#include <vector>
#include <windows.h>

namespace quintarn::reelkiln {

// Reelkiln's details log in the Win32 window: a read-only multi-line edit box that wraps its lines
// at spaces only, and whose spaces inside the paths it is told about are no-break spaces
// (PathKeepingText), so that a path is never broken across lines. What is copied from it is the
// text as it was given.
class Win32DetailsLog {
public:
    // Makes the box as a child of `parent` with the child window id `id`. Throws std::system_error
    // when the system refuses it.
    Win32DetailsLog(HWND parent, int id);
    ~Win32DetailsLog();
    Win32DetailsLog(const Win32DetailsLog&) = delete;
    Win32DetailsLog& operator=(const Win32DetailsLog&) = delete;

    HWND handle() const { return box_.get(); }
    void keepPathsWhole(std::vector<std::string> paths) { wholePaths_ = std::move(paths); }
    void appendLine(const std::string& line);
    void clear();
    // The log as given, its lines ended by "\n".
    std::string text() const;
    // `from` to `to` (UTF-16 positions in the box) as given, with Windows' line ends.
    std::wstring givenText(int from, int to) const;

private:
    static int CALLBACK breakAtSpacesOnly(LPWSTR text, int current, int length, int action);
    static LRESULT CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);
    // WM_COPY: the selection, as given, on the clipboard.
    void copySelection() const;

    UniqueWindow box_;
    std::vector<std::string> wholePaths_;
};

}  // namespace quintarn::reelkiln

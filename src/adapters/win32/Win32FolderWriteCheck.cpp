/*
 * Tells whether a folder takes new files by creating a hidden probe there under a fresh name. The
 * create's error text is the reason, and nullopt means it is writable.
 */
#include "adapters/win32/Win32FolderWriteCheck.h"

#include "base/TemporaryNameSuffix.h"
#include "base/win32/UniqueHandle.h"
#include "base/win32/WindowsErrorText.h"

#include <windows.h>

namespace quintarn {

std::optional<std::string> Win32FolderWriteCheck::whyNotWritable(const std::filesystem::path& folder) const
{
    const std::filesystem::path probe = folder / (".quintarn-write-check" + temporaryNameSuffix());
    const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return windowsErrorText(::GetLastError());
    }
    // The probe lives only as long as this handle, since delete-on-close removes it once the
    // handle is closed.
    const UniqueHandle closedAndRemoved(file);
    return std::nullopt;
}

}  // namespace quintarn

#include "base/SystemErrorText.h"

#include "base/win32/WindowsErrorText.h"

#include <cerrno>
#include <system_error>
#include <windows.h>

namespace quintarn {

namespace {

// The Windows error that the C runtime turned into `errorNumber` when a file could not be
// written; 0 for one that has no single counterpart.
DWORD windowsErrorOf(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOENT:
        return ERROR_PATH_NOT_FOUND;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EMFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return 0;
    }
}

}  // namespace

std::string textOfErrorNumber(int errorNumber)
{
    const DWORD windowsError = windowsErrorOf(errorNumber);
    return windowsError != 0 ? windowsErrorText(windowsError) : std::generic_category().message(errorNumber);
}

}  // namespace quintarn

#include "adapters/win32/Win32FolderWriteCheck.h"

#include "FolderWriteCheckCases.h"
#include "base/win32/WindowsErrorText.h"

#include <windows.h>

namespace quintarn::testing {
namespace {

TEST(Win32FolderWriteCheck, TellsAFolderThatTakesFilesFromOneThatDoesNot)
{
    // In the system's own words, as its other messages are.
    checkFolderWriteCheck(Win32FolderWriteCheck(), windowsErrorText(ERROR_PATH_NOT_FOUND));
}

}  // namespace
}  // namespace quintarn::testing

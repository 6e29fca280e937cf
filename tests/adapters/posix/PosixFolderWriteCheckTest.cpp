/*
 * Runs the shared folder cases against the POSIX check, which reports a missing folder with the
 * strerror text for ENOENT.
 */
#include "adapters/posix/PosixFolderWriteCheck.h"

#include "FolderWriteCheckCases.h"

namespace quintarn::testing {
namespace {

TEST(PosixFolderWriteCheck, TellsAFolderThatTakesFilesFromOneThatDoesNot)
{
    checkFolderWriteCheck(PosixFolderWriteCheck(), "No such file or directory");
}

}  // namespace
}  // namespace quintarn::testing

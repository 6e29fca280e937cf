#include "base/StaleTemporaries.h"

#include <windows.h>

namespace quintarn::detail {

bool removeUnlessHeld(const std::filesystem::path& path)
{
    // A file that a live process has open without delete sharing (FFmpeg's writer, the frame
    // writer's handle) cannot be deleted: Windows refuses with a sharing violation, and it stays.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    return ::DeleteFileW(path.c_str()) != 0;
}

}  // namespace quintarn::detail

/*
 * Reads the /proc/self/exe link to find the executable's folder, falling back to the current
 * working directory when the link cannot be read.
 */
#include "platform/ProgramFolder.h"

#include <system_error>

namespace quintarn {

std::filesystem::path programFolderOfThisProcess()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::filesystem::current_path();
    }
    return executable.parent_path();
}

}  // namespace quintarn

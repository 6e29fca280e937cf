/*
 * Finds the running executable's folder by reading the /proc/self/exe link; failures go to error.
 */
#include "base/ProgramFolder.h"

namespace quintarn {

std::filesystem::path programFolderOfThisProcess(std::error_code& error)
{
    error.clear();
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return executable.parent_path();
}

}  // namespace quintarn

#pragma once

#include <filesystem>

namespace quintarn {

// The folder that holds the running program's executable, as the system reports it
// (/proc/self/exe), without a trailing separator.
std::filesystem::path programFolderOfThisProcess();

}  // namespace quintarn

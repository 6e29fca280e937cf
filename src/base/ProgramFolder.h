#pragma once

#include <filesystem>
#include <system_error>

namespace quintarn {

// The folder that holds the running program's executable, as the system reports it
// (/proc/self/exe on Linux, GetModuleFileNameW on Windows), without a trailing separator. When the system does not say, returns an empty
// path and sets `error`; each program decides what that means for it.
std::filesystem::path programFolderOfThisProcess(std::error_code& error);

}  // namespace quintarn

#pragma once

#include <filesystem>
#include <system_error>

namespace quintarn {

// The folder that holds the running program's executable, as the system reports it
// (/proc/self/exe on Linux, GetModuleFileNameW on Windows), without a trailing separator. When the
// system does not say, returns an empty path and sets `error`; each program decides what that
// means for it.
std::filesystem::path programFolderOfThisProcess(std::error_code& error);

// The program folder of the window program: where the system does not say, the folder that the
// program was started in.
inline std::filesystem::path programFolderOrCurrentFolder()
{
    std::error_code error;
    auto folder = programFolderOfThisProcess(error);
    return error ? std::filesystem::current_path() : folder;
}

}  // namespace quintarn

#include "base/ProgramFolder.h"

#include <windows.h>

#include <string>

namespace quintarn {

std::filesystem::path programFolderOfThisProcess(std::error_code& error)
{
    error.clear();
    // Paths may be longer than MAX_PATH (260 UTF-16 units) where long paths are enabled; the call
    // cuts the name short and says so by filling the whole buffer, so grow until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            error.assign(static_cast<int>(::GetLastError()), std::system_category());
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        if (path.size() >= 32768) {  // the longest path Windows knows, in UTF-16 units
            error = std::make_error_code(std::errc::filename_too_long);
            return {};
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace quintarn

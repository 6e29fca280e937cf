/*
 * Defines one std::error_category for Win32 codes, a single static instance shared by every
 * error_code made through it. Its messages come from windowsErrorText, and a few common codes map
 * to portable std::errc conditions.
 */
#include "base/win32/WindowsErrorCategory.h"

#include "base/win32/WindowsErrorText.h"

#include <string>
#include <windows.h>

namespace quintarn {

namespace {

class WindowsErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override
    {
        // Converted through DWORD first, so a negative int, such as an HRESULT kept in the code,
        // keeps its bit pattern.
        return windowsErrorText(static_cast<unsigned long>(static_cast<DWORD>(code)));
    }

    std::error_condition default_error_condition(int code) const noexcept override
    {
        // The portable conditions that callers compare with.
        switch (code) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::errc::file_exists;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return std::errc::no_such_file_or_directory;
        case ERROR_ACCESS_DENIED:
            return std::errc::permission_denied;
        default:
            return {code, *this};
        }
    }
};

}  // namespace

const std::error_category& windowsErrorCategory()
{
    static const WindowsErrorCategory category;
    return category;
}

std::error_code lastWindowsError()
{
    return {static_cast<int>(::GetLastError()), windowsErrorCategory()};
}

}  // namespace quintarn

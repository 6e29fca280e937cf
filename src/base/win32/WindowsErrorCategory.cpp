#include "base/win32/WindowsErrorCategory.h"

#include "base/win32/Utf16Text.h"

#include <memory>
#include <string>
#include <windows.h>

namespace quintarn {

namespace {

struct LocalMemoryFree {
    void operator()(wchar_t* text) const { ::LocalFree(text); }
};

class WindowsErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override
    {
        wchar_t* buffer = nullptr;
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        const std::unique_ptr<wchar_t, LocalMemoryFree> owner(buffer);
        std::wstring text(buffer != nullptr ? buffer : L"", length);
        // Windows ends its messages with a line break.
        while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
            text.pop_back();
        }
        if (text.empty()) {
            return "Windows error " + std::to_string(static_cast<unsigned long>(code));
        }
        return utf8FromUtf16(text);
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

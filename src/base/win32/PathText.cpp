#include "base/PathText.h"

#include "base/win32/Utf16Text.h"

namespace quintarn {

// A Windows path is UTF-16 (path::native() is a std::wstring).
std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path(utf16FromUtf8(text));
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    return utf8FromUtf16(path.native());
}

}  // namespace quintarn

#include "base/PathText.h"

namespace quintarn {

// A POSIX path is bytes; the program's are UTF-8, the encoding of every desktop it runs on.
std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::string(text));
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    return path.native();
}

}  // namespace quintarn

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quintarn {

// Paths as the program's text, UTF-8, and back. A std::filesystem::path made straight from a
// std::string, or read with .string(), takes the system's narrow encoding: on Linux that is the
// bytes as they are, on Windows the ANSI code page, which cannot hold most names and turns
// "Café" into something else. Every path that becomes text, or text that becomes a path, goes
// through these. On Windows, text that is not valid UTF-8 (or a name with an unpaired surrogate)
// is refused with std::range_error.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace quintarn

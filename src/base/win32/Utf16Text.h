#pragma once

#include <string>
#include <string_view>

namespace quintarn {

// The one conversion between the program's text (UTF-8) and the text of the Win32 wide entry
// points (UTF-16). Embedded NUL characters are kept, so NUL-separated lists and NUL-padded buffers
// convert whole. Text that is not valid in its encoding is refused with std::range_error rather
// than changed: a bad byte or an unpaired surrogate would otherwise become U+FFFD, and a path
// holding one would name some other file.
std::wstring utf16FromUtf8(std::string_view utf8);
std::string utf8FromUtf16(std::wstring_view utf16);

// For text that is only shown (a message, a caption): a bad byte becomes U+FFFD, so that a
// message with one wrong character is still seen rather than lost.
std::wstring utf16FromUtf8ForDisplay(std::string_view utf8);

}  // namespace quintarn

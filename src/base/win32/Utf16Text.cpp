/*
 * Converts between UTF-8 and UTF-16 with MultiByteToWideChar and WideCharToMultiByte, each in two
 * passes: the first only counts the result's length, the second fills a string of exactly that
 * size. Lengths are passed as counts, not -1, so embedded NULs convert and no terminator is added.
 * Any failure becomes a std::range_error whose reason comes from GetLastError.
 */
#include "base/win32/Utf16Text.h"

#include <climits>
#include <stdexcept>
#include <string>
#include <windows.h>

namespace quintarn {

namespace {

// The Win32 conversions count in int.
int checkedLength(std::size_t length)
{
    // A size beyond INT_MAX would turn into a wrong count in the int that the calls take, so it is
    // refused before any call.
    if (length > static_cast<std::size_t>(INT_MAX)) {
        throw std::length_error("Text of " + std::to_string(length) + " characters is too long to convert");
    }
    return static_cast<int>(length);
}

// Why `what` ("UTF-8 text") did not convert; `invalid` says what a text not valid in it holds.
std::range_error conversionError(const std::string& what, const std::string& invalid)
{
    const DWORD error = ::GetLastError();
    // This is the answer to an invalid byte or unpaired surrogate under the strict flags; any
    // other failure is reported by its number.
    if (error == ERROR_NO_UNICODE_TRANSLATION) {
        return std::range_error(what + " is not valid: it holds " + invalid);
    }
    return std::range_error("Cannot convert " + what + ": Windows error " + std::to_string(error));
}

// flags: MB_ERR_INVALID_CHARS to refuse a bad byte, 0 to replace it with U+FFFD.
std::wstring convertFromUtf8(std::string_view utf8, DWORD flags)
{
    // Returned at once, because the calls fail with a zero length, which would read as an error.
    if (utf8.empty()) {
        return {};
    }
    const int length = checkedLength(utf8.size());
    const int wideLength = ::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, nullptr, 0);
    if (wideLength == 0) {
        throw conversionError("UTF-8 text", "a byte sequence that is no character");
    }
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    // The second pass must write exactly the counted length; any other result is treated as a
    // failure.
    if (::MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, wide.data(), wideLength) != wideLength) {
        throw conversionError("UTF-8 text", "a byte sequence that is no character");
    }
    return wide;
}

}  // namespace

std::wstring utf16FromUtf8(std::string_view utf8)
{
    return convertFromUtf8(utf8, MB_ERR_INVALID_CHARS);
}

std::wstring utf16FromUtf8ForDisplay(std::string_view utf8)
{
    return convertFromUtf8(utf8, 0);
}

std::string utf8FromUtf16(std::wstring_view utf16)
{
    if (utf16.empty()) {
        return {};
    }
    const int length = checkedLength(utf16.size());
    const int narrowLength = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), length,
                                                   nullptr, 0, nullptr, nullptr);
    if (narrowLength == 0) {
        throw conversionError("UTF-16 text", "an unpaired surrogate");
    }
    std::string narrow(static_cast<std::size_t>(narrowLength), '\0');
    if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), length, narrow.data(),
                              narrowLength, nullptr, nullptr) != narrowLength) {
        throw conversionError("UTF-16 text", "an unpaired surrogate");
    }
    return narrow;
}

}  // namespace quintarn

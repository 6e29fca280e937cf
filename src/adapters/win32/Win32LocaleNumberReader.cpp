/*
 * Parses a number written with the user's locale separators by rewriting it into the form
 * std::from_chars reads (a point decimal, no groups) and converting that to float. The separators
 * are fixed at construction. readNumber walks the sign, the grouped whole part, the decimal part
 * and the exponent in that order, and any text left over makes the result nullopt.
 */
#include "adapters/win32/Win32LocaleNumberReader.h"

#include "base/win32/Utf16Text.h"

#include <cctype>
#include <charconv>
#include <string_view>
#include <system_error>
#include <windows.h>

namespace quintarn {

namespace {

std::string userLocaleText(LCTYPE item, const char* fallback)
{
    wchar_t text[16] = {};
    // GetLocaleInfoEx counts the terminating NUL, so a result of 0 or 1 falls back to the given
    // separator. Zero means failure, which includes a text longer than 15 units, and one means an
    // empty text.
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text, static_cast<int>(std::size(text))) <= 1) {
        return fallback;
    }
    return utf8FromUtf16(text);
}

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

std::string_view trimmed(std::string_view text)
{
    const auto isBlank = [](char character) {
        return std::isspace(static_cast<unsigned char>(character)) != 0;
    };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

Win32LocaleNumberReader::Win32LocaleNumberReader()
    : Win32LocaleNumberReader(userLocaleText(LOCALE_SDECIMAL, "."), userLocaleText(LOCALE_STHOUSAND, ","))
{
}

Win32LocaleNumberReader::Win32LocaleNumberReader(std::string decimalSeparator, std::string groupSeparator)
    : decimalSeparator_(std::move(decimalSeparator)), groupSeparator_(std::move(groupSeparator))
{
}

std::optional<float> Win32LocaleNumberReader::readNumber(const std::string& text) const
{
    std::string_view rest = trimmed(text);
    // The number in the form std::from_chars reads: a point for the decimal separator, no groups.
    std::string plain;
    // A plus sign is accepted but dropped, since from_chars takes only a minus.
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        if (rest.front() == '-') {
            plain += '-';
        }
        rest.remove_prefix(1);
    }
    // The whole part: digits, with group separators only between whole groups of three.
    int digitsInGroup = 0;
    bool grouped = false;
    while (!rest.empty()) {
        if (isDigit(rest.front())) {
            plain += rest.front();
            ++digitsInGroup;
            rest.remove_prefix(1);
        } else if (!groupSeparator_.empty() && rest.starts_with(groupSeparator_) && digitsInGroup > 0 &&
                   (!grouped || digitsInGroup == 3)) {
            grouped = true;
            digitsInGroup = 0;
            rest.remove_prefix(groupSeparator_.size());
        } else {
            break;
        }
    }
    // The last group must be whole too. "12,34" ends with two digits in its group and is no
    // number, though "1234" without separators passes.
    if (grouped && digitsInGroup != 3) {
        return std::nullopt;
    }
    if (!decimalSeparator_.empty() && rest.starts_with(decimalSeparator_)) {
        plain += '.';
        rest.remove_prefix(decimalSeparator_.size());
        while (!rest.empty() && isDigit(rest.front())) {
            plain += rest.front();
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty() && (rest.front() == 'e' || rest.front() == 'E')) {
        plain += 'e';
        rest.remove_prefix(1);
        if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
            plain += rest.front();
            rest.remove_prefix(1);
        }
        while (!rest.empty() && isDigit(rest.front())) {
            plain += rest.front();
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty()) {
        return std::nullopt;  // something that is no part of a number
    }
    float number = 0.0f;
    const char* end = plain.data() + plain.size();
    // Empty or blank text and a lone sign leave plain with no digits, which from_chars refuses.
    const auto [stop, error] = std::from_chars(plain.data(), end, number);
    if (error != std::errc() || stop != end) {
        return std::nullopt;  // no digits, a bare exponent, or beyond single precision
    }
    return number;
}

}  // namespace quintarn

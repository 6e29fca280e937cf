/*
 * Trims spaces and tabs, drops one plus sign, parses into 64 bits, and then requires every
 * character used and the value in range.
 */
#include "capture/TypedWholeNumber.h"

#include <charconv>

namespace quintarn {

std::optional<std::int32_t> TypedWholeNumber::read(std::string_view text, std::int32_t minimum,
                                                   std::int32_t maximum)
{
    const auto isBlank = [](char character) { return character == ' ' || character == '\t'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    // std::from_chars takes a minus sign but no plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        // "+-5" keeps its plus, so from_chars fails on it.
        text.remove_prefix(1);
    }
    // A 64-bit value lets "3000000000" parse and then fail the range check rather than overflow.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < minimum ||
        value > maximum) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace quintarn

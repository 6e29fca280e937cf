#pragma once

#include <optional>
#include <string>

namespace quintarn {

// Reads a number that the user typed, by the user's locale (decimal comma or point, digit
// grouping), as a single-precision number.
class LocaleNumberReader {
public:
    virtual ~LocaleNumberReader() = default;
    // None when the text is no number in that locale.
    virtual std::optional<float> readNumber(const std::string& text) const = 0;
};

}  // namespace quintarn

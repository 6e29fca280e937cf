#pragma once

#include "platform/LocaleNumberReader.h"

#include <string>

namespace quintarn {

// Numbers by the user's locale as Windows keeps it: "320,6" in German, "320.6" in English, digit
// grouping as the locale writes it ("1,234" / "1.234", groups of three), a sign, an exponent.
// Blanks around the number are ignored; anything else that is no part of a number makes the text
// no number, as does a value beyond single precision.
class Win32LocaleNumberReader final : public LocaleNumberReader {
public:
    // The user's decimal and grouping separators (GetLocaleInfoEx).
    Win32LocaleNumberReader();
    // Given separators, UTF-8 (for tests, and locales the system does not have).
    Win32LocaleNumberReader(std::string decimalSeparator, std::string groupSeparator);

    std::optional<float> readNumber(const std::string& text) const override;

private:
    std::string decimalSeparator_;
    std::string groupSeparator_;
};

}  // namespace quintarn

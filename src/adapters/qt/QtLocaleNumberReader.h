#pragma once

#include "platform/LocaleNumberReader.h"

namespace quintarn {

// Numbers by Qt's default locale (the user's, unless the program set another): "320,6" in German,
// "320.6" in English, digit grouping as the locale writes it.
class QtLocaleNumberReader final : public LocaleNumberReader {
public:
    std::optional<float> readNumber(const std::string& text) const override;
};

}  // namespace quintarn

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quintarn {

// A whole number as a user types it into a dialog's field: blanks around it, an optional sign and
// decimal digits. Anything else (an empty field, "12a", "1.5", a number half typed as "-") or a
// value outside [minimum, maximum] is none, so that a half-typed value is never applied.
class TypedWholeNumber {
public:
    static std::optional<std::int32_t> read(std::string_view text, std::int32_t minimum,
                                            std::int32_t maximum);
};

}  // namespace quintarn

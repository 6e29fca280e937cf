/*
 * Makes random endings for temporary names and recognises names built from them, stripping the
 * leading dot and the suffix to recover the final name.
 */
#include "base/TemporaryNameSuffix.h"

#include <cstdio>
#include <random>

namespace quintarn {

std::string temporaryNameSuffix()
{
    // Each thread seeds its own generator once, on its first call, from four draws of
    // std::random_device.
    thread_local std::mt19937_64 generator = [] {
        std::random_device entropy;
        std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
        return std::mt19937_64(seed);
    }();
    char suffix[32];
    // %016llx pads to exactly 16 lower-case hex digits, the form finalNameOfTemporary accepts.
    std::snprintf(suffix, sizeof suffix, ".%016llx.part", static_cast<unsigned long long>(generator()));
    return suffix;
}

std::optional<std::string_view> finalNameOfTemporary(std::string_view temporaryName)
{
    constexpr std::size_t kHexDigits = 16;
    constexpr std::string_view kEnd = ".part";
    // "." + at least one character + "." + 16 hex digits + ".part"
    if (temporaryName.size() < 1 + 1 + 1 + kHexDigits + kEnd.size() || temporaryName.front() != '.' ||
        !temporaryName.ends_with(kEnd)) {
        return std::nullopt;
    }
    const std::size_t digitsAt = temporaryName.size() - kEnd.size() - kHexDigits;
    if (temporaryName[digitsAt - 1] != '.') {
        return std::nullopt;
    }
    for (std::size_t i = digitsAt; i < digitsAt + kHexDigits; ++i) {
        const char c = temporaryName[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return std::nullopt;
        }
    }
    // Example: ".a.0123456789abcdef.part" has 24 characters, the shortest accepted. digitsAt is 24
    // − 5 − 16 = 3, position 2 holds the dot, and substr(1, 1) gives "a".
    return temporaryName.substr(1, digitsAt - 2);
}

}  // namespace quintarn

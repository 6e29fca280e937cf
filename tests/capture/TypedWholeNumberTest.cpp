/*
 * Checks TypedWholeNumber::read, which turns typed text into a 32-bit number only when it is a
 * whole decimal number within the given bounds. Also checks the preview rate that SettingsDialogs
 * accepts, 1 to 120, and the message it gives otherwise.
 */
#include "capture/TypedWholeNumber.h"

#include "capture/SettingsDialogs.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quintarn {
namespace {

TEST(TypedWholeNumber, ReadsOnlyAWholeNumberWithinTheRange)
{
    struct Case {
        std::string typed;
        std::optional<std::int32_t> read;  // within -20 to 20
    };
    // Blanks around the number are allowed but not between digits. A sign with no digits, a
    // doubled sign, a fraction, hexadecimal, or a number too large for 32 bits reads as nothing;
    // it is never wrapped or clamped.
    const Case cases[] = {{"0", 0},
                          {"-20", -20},
                          {"+20", 20},
                          {"  7\t", 7},
                          {"21", std::nullopt},
                          {"-21", std::nullopt},
                          {"", std::nullopt},
                          {" ", std::nullopt},
                          {"-", std::nullopt},
                          {"+", std::nullopt},
                          {"+-3", std::nullopt},
                          {"3 4", std::nullopt},
                          {"1.5", std::nullopt},
                          {"0x10", std::nullopt},
                          {"99999999999999999999", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(TypedWholeNumber::read(c.typed, -20, 20), c.read) << '"' << c.typed << '"';
    }
}

TEST(SettingsDialogs, ThePreviewRateTypedIsOneThePreviewTakes)
{
    EXPECT_EQ(SettingsDialogs::previewRateOf("25"), 25);
    EXPECT_EQ(SettingsDialogs::previewRateOf("120"), 120);
    // 0 and 121 lie just outside the 1 to 120 the preview takes.
    EXPECT_EQ(SettingsDialogs::previewRateOf("0"), std::nullopt);
    EXPECT_EQ(SettingsDialogs::previewRateOf("121"), std::nullopt);
    EXPECT_EQ(SettingsDialogs::previewRateError(),
              "The preview's rate is a whole number of frames a second from 1 to 120.");
}

}  // namespace
}  // namespace quintarn

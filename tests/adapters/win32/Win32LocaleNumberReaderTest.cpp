// Numbers typed into the size boxes, read by the user's locale as Windows keeps it.

#include "adapters/win32/Win32LocaleNumberReader.h"

#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

TEST(Win32LocaleNumberReader, ReadsByTheLocalesSeparatorsAndRefusesWhatIsNoNumber)
{
    struct Case {
        const char* decimal;
        const char* group;
        const char* text;
        std::optional<float> number;
    };
    const Case cases[] = {
        {".", ",", "200", 200.0f},
        {".", ",", "320.4", 320.4f},
        {",", ".", "320,6", 320.6f},
        {".", ",", "1,234", 1234.0f},
        {",", ".", "1.234", 1234.0f},
        {".", ",", "12,345,678.5", 12345678.5f},
        {",", "\u00a0", "1\u00a0234,5", 1234.5f},  // French: a no-break space between the groups
        {".", ",", "-3", -3.0f},
        {".", ",", "+3", 3.0f},
        {".", ",", " 160 ", 160.0f},
        {".", ",", ".5", 0.5f},
        {".", ",", "1e30", 1e30f},
        {".", ",", "wide", std::nullopt},
        {".", ",", "", std::nullopt},
        {".", ",", "-", std::nullopt},
        {".", ",", "12px", std::nullopt},
        {".", ",", "1e39", std::nullopt},
        {".", ",", "1,23", std::nullopt},  // a group of two digits is no grouping
        {".", ",", ",123", std::nullopt},
        {",", ".", "320.6", std::nullopt},  // German: the point groups, and 6 is no group of three
    };
    for (const Case& c : cases) {
        const Win32LocaleNumberReader reader(c.decimal, c.group);
        const std::optional<float> read = reader.readNumber(c.text);
        ASSERT_EQ(read.has_value(), c.number.has_value()) << '"' << c.text << '"';
        if (read) {
            EXPECT_FLOAT_EQ(*read, *c.number) << c.text;
        }
    }
}

TEST(Win32LocaleNumberReader, TheUsersLocaleReadsWholeNumbers)
{
    // Whatever the user's separators, a plain whole number reads the same.
    EXPECT_EQ(Win32LocaleNumberReader().readNumber("320"), std::optional<float>(320.0f));
}

}  // namespace
}  // namespace quintarn::testing

/*
 * Checks conversion between UTF-8 and UTF-16 in both directions. Invalid input in either encoding
 * must throw std::range_error instead of being altered, while the display form replaces invalid
 * bytes. Paths built from UTF-8 must keep their characters.
 */
#include "base/win32/Utf16Text.h"

#include "base/PathText.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace quintarn {
namespace {

using namespace std::string_literals;

struct TextCase {
    const char* what;
    std::string utf8;
    std::wstring utf16;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.what;
}

class Utf16Conversion : public ::testing::TestWithParam<TextCase> {};

TEST_P(Utf16Conversion, GoesBothWaysUnchanged)
{
    EXPECT_EQ(utf16FromUtf8(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(utf8FromUtf16(GetParam().utf16), GetParam().utf8);
}

// The s literals keep the embedded NULs, where a plain string literal would end at the first one.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16Conversion,
    ::testing::Values(TextCase{"empty", "", L""}, TextCase{"ASCII", "Save AVI File", L"Save AVI File"},
                      TextCase{"Latin letters", "Café – été", L"Caf\u00e9 \u2013 \u00e9t\u00e9"},
                      TextCase{"CJK", "時間", L"\u6642\u9593"},
                      // Beyond the basic plane: a surrogate pair in UTF-16.
                      TextCase{"emoji", "\xF0\x9F\x8E\xA5", L"\xD83C\xDFA5"},
                      // A filter list keeps its separators and its closing pair.
                      TextCase{"NUL-separated list", "Bitmap files (*.bmp)\0*.bmp\0\0"s,
                               L"Bitmap files (*.bmp)\0*.bmp\0\0"s}));

TEST(Utf16Text, RefusesTextNotValidInItsEncodingRatherThanChangingIt)
{
    // The bad inputs are a lone 0xFF, a Latin-1 é byte, a lead byte with nothing after it, and the
    // UTF-8 form of a surrogate; below them, a high surrogate alone and a low one with no high
    // before it.
    for (const std::string& bad : {"\xFF"s, "Caf\xE9"s, "\xC3"s, "\xED\xA0\x80"s /* a surrogate's code */}) {
        EXPECT_THROW(utf16FromUtf8(bad), std::range_error) << ::testing::PrintToString(bad);
    }
    for (const std::wstring& bad : {L"\xD83C"s, L"a\xDFA5"s}) {
        EXPECT_THROW(utf8FromUtf16(bad), std::range_error);
    }
    try {
        utf16FromUtf8("Caf\xE9");
        ADD_FAILURE() << "no error";
    } catch (const std::range_error& error) {
        EXPECT_STREQ(error.what(), "UTF-8 text is not valid: it holds a byte sequence that is no character");
    }
}

TEST(Utf16Text, TextThatIsOnlyShownKeepsWhatIsValid)
{
    // The invalid 0xE9 becomes U+FFFD while the valid bytes around it are kept.
    EXPECT_EQ(utf16FromUtf8ForDisplay("Caf\xE9 ok"), L"Caf\uFFFD ok");
    EXPECT_EQ(utf16FromUtf8ForDisplay("Café"), L"Caf\u00e9");
}

TEST(PathText, PathsAreUtf8TextNotTheAnsiCodePage)
{
    const std::filesystem::path path = pathFromUtf8("C:\\Users\\Zoë\\時間\\Café frame.bmp");
    EXPECT_EQ(path.native(), L"C:\\Users\\Zo\u00eb\\\u6642\u9593\\Caf\u00e9 frame.bmp");
    EXPECT_EQ(utf8FromPath(path), "C:\\Users\\Zoë\\時間\\Café frame.bmp");
    EXPECT_EQ(utf8FromPath(path.filename()), "Café frame.bmp");
    // A path is built only from valid UTF-8: a Latin-1 byte throws rather than being read in the
    // ANSI code page.
    EXPECT_THROW(pathFromUtf8("Caf\xE9.bmp"), std::range_error);
}

}  // namespace
}  // namespace quintarn

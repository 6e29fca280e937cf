// Numbers typed into the size boxes, read by the user's locale.

#include "adapters/qt/QtLocaleNumberReader.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

namespace quintarn {
namespace {

// Each case sets QLocale's default before reading, so the reader follows the default locale and
// not the system locale. Group separators are accepted ("1,234" in English, "1.234" in German both
// give 1234), while a unit suffix, an empty string and 1e39, beyond float range, give no number.
TEST(QtLocaleNumberReader, ReadsByTheDefaultLocaleAndRefusesWhatIsNoNumber)
{
    struct Case {
        QLocale::Language locale;
        const char* text;
        std::optional<float> number;
    };
    const Case cases[] = {
        {QLocale::English, "200", 200.0f},        {QLocale::English, "320.4", 320.4f},
        {QLocale::German, "320,6", 320.6f},       {QLocale::English, "1,234", 1234.0f},
        {QLocale::German, "1.234", 1234.0f},      {QLocale::English, "-3", -3.0f},
        {QLocale::English, "1e30", 1e30f},        {QLocale::English, "wide", std::nullopt},
        {QLocale::English, "", std::nullopt},     {QLocale::English, "12px", std::nullopt},
        {QLocale::English, "1e39", std::nullopt},
    };
    // The default locale is saved so that the German setting does not reach later tests.
    const QLocale previous;
    const QtLocaleNumberReader reader;
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.locale));
        const std::optional<float> read = reader.readNumber(c.text);
        // ASSERT stops at a presence mismatch, so an empty optional is never dereferenced below.
        ASSERT_EQ(read.has_value(), c.number.has_value()) << c.text;
        if (read) {
            // EXPECT_FLOAT_EQ allows a few ULPs, so 320.4f still matches after float rounding.
            EXPECT_FLOAT_EQ(*read, *c.number) << c.text;
        }
    }
    QLocale::setDefault(previous);
}

}  // namespace
}  // namespace quintarn

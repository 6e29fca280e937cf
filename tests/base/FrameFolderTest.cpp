/*
 * Checks that frame numbers and file names map to each other both ways, and that a name not in the
 * exact form yields no number.
 */
#include "base/FrameFolder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quintarn {
namespace {

TEST(FrameFolder, NamesAndNumbersGoBothWays)
{
    const struct {
        int number;
        std::string name;
    } cases[] = {{1, "TimeLapse_001.BMP"},
                 {42, "TimeLapse_042.BMP"},
                 {FrameFolder::kFramesPerRun, "TimeLapse_250.BMP"},
                 {FrameFolder::kHighestFrameNumber, "TimeLapse_999.BMP"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FrameFolder::frameFileName(c.number), c.name);
        EXPECT_EQ(FrameFolder::frameNumberOf(c.name), std::optional<int>(c.number)) << c.name;
    }
}

TEST(FrameFolder, OnlyExactFrameNamesHaveANumber)
{
    // Each name differs from a valid one in one way: number 0, four or two digits, letter case, a
    // non-digit, a sign, a trailing suffix, no extension, or nothing at all.
    for (const std::string name : {"TimeLapse_000.BMP", "TimeLapse_1000.BMP", "TimeLapse_01.BMP",
                                   "TimeLapse_001.bmp", "timelapse_001.BMP", "TimeLapse_0a1.BMP",
                                   "TimeLapse_-01.BMP", "TimeLapse_001.BMP.part", "TimeLapse_001", ""}) {
        EXPECT_EQ(FrameFolder::frameNumberOf(name), std::nullopt) << name;
    }
}

}  // namespace
}  // namespace quintarn

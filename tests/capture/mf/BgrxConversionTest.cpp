// Raw camera pictures made into BGRX rows, and the synthetic source's pictures laid out as
// cameras send them: one table of known colours, and a round trip of the colour bars.
#include "capture/mf/BgrxConversion.h"

#include "capture/mf/ColourBarsPicture.h"
#include "capture/mf/MfVideoTypes.h"
#include "capture/mf/SyntheticPixelLayout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quintarn {
namespace {

using Rgb = std::array<int, 3>;

// The pixel at (x, y) in packed BGRX rows of `width` pixels, returned as red, green, blue. For
// example, (1, 1) in a 2-wide picture starts at byte (1 * 2 + 1) * 4 = 12.
Rgb pixelOf(const std::vector<std::uint8_t>& bgrx, int width, int x, int y)
{
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {bgrx[at + 2], bgrx[at + 1], bgrx[at]};
}

// The largest difference over the three channels, so a single channel that is far off cannot hide
// behind two that match.
int farthest(const Rgb& a, const Rgb& b)
{
    int most = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        most = std::max(most, std::abs(a[c] - b[c]));
    }
    return most;
}

// The output is always packed top row first, width * 4 bytes per row, whatever the source's pitch.
std::vector<std::uint8_t> converted(const BgrxConversion::Source& source)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(source.width) *
                                  static_cast<std::size_t>(source.height) * 4);
    BgrxConversion::convert(source, out.data());
    return out;
}

TEST(BgrxConversion, KnownColoursInEveryLayoutAndColorimetry)
{
    // Two pixels wide, two high: the left column one colour, the right another, so that the
    // chroma of 4:2:2 and 4:2:0 is shared only where it should be.
    struct Case {
        const char* name;
        std::string pixelFormat;
        BgrxConversion::Colorimetry colorimetry;
        // For YUY2 each row is Y0 U Y1 V. For NV12 a 2x2 luma plane at pitch 2 is followed by one
        // U,V pair. For I420 the same bytes read as one U byte, then one V byte.
        std::vector<std::uint8_t> bytes;  // rows 2 pixels wide, planes as MF lays them out
        std::ptrdiff_t pitch;
        Rgb left;
        Rgb right;
    };
    const std::vector<Case> cases{
        {"YUY2 video range: white, black",
         "YUY2",
         {},
         {235, 128, 16, 128, 235, 128, 16, 128},
         4,
         {255, 255, 255},
         {0, 0, 0}},
        {"YUY2 video range: red",
         "YUY2",
         {},
         {81, 90, 81, 240, 81, 90, 81, 240},
         4,
         {255, 0, 0},
         {255, 0, 0}},
        {"YUY2 full range: white, black",
         "YUY2",
         {true, false},
         {255, 128, 0, 128, 255, 128, 0, 128},
         4,
         {255, 255, 255},
         {0, 0, 0}},
        {"YUY2 BT.709 video range: red",
         "YUY2",
         {false, true},
         {63, 102, 63, 240, 63, 102, 63, 240},
         4,
         {255, 0, 0},
         {255, 0, 0}},
        {"UYVY: blue", "UYVY", {}, {240, 41, 110, 41, 240, 41, 110, 41}, 4, {0, 0, 255}, {0, 0, 255}},
        {"NV12: green", "NV12", {}, {145, 145, 145, 145, 54, 34}, 2, {0, 255, 0}, {0, 255, 0}},
        {"I420: green", "I420", {}, {145, 145, 145, 145, 54, 34}, 2, {0, 255, 0}, {0, 255, 0}},
        {"BGR: red, blue",
         "BGR",
         {},
         {0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0},
         8,
         {255, 0, 0},
         {0, 0, 255}},
        {"BGRx: red, blue",
         "BGRx",
         {},
         {0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0},
         8,
         {255, 0, 0},
         {0, 0, 255}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(BgrxConversion::converts(c.pixelFormat)) << c.name;
        BgrxConversion::Source source{c.pixelFormat, 2, 2, c.bytes.data(), c.pitch, c.colorimetry};
        // Checks that the rows and planes the conversion will read fit inside the bytes given,
        // before converting.
        ASSERT_LE(BgrxConversion::bytesNeeded(source), c.bytes.size()) << c.name;
        const auto out = converted(source);
        for (int y = 0; y < 2; ++y) {
            EXPECT_LE(farthest(pixelOf(out, 2, 0, y), c.left), 2) << c.name << ", row " << y;
            EXPECT_LE(farthest(pixelOf(out, 2, 1, y), c.right), 2) << c.name << ", row " << y;
        }
    }
    EXPECT_FALSE(BgrxConversion::converts("MJPG"));
}

TEST(BgrxConversion, BottomUpRowsComeOutTopRowFirst)
{
    // Two rows of one pixel stored bottom row first: the top row (red) lies last in memory.
    const std::vector<std::uint8_t> bytes{255, 0, 0, 0, 0, 0, 255, 0};  // blue, then red
    // The pointer starts at the top row, the red pixel at byte 4, and the pitch of -4 steps back
    // to the blue row stored before it.
    const BgrxConversion::Source source{"BGRx", 1, 2, bytes.data() + 4, -4, {}};
    const auto out = converted(source);
    EXPECT_EQ(pixelOf(out, 1, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixelOf(out, 1, 0, 1), (Rgb{0, 0, 255}));
}

TEST(BgrxConversion, TheSyntheticSourcesLayoutsComeBackAsTheColourBars)
{
    // Each bar is 10 pixels wide, so 70 pixels hold 7 bars.
    constexpr int kWidth = 70;
    constexpr int kHeight = 4;
    ColourBarsPicture bars(0);
    std::vector<std::uint8_t> drawn(kWidth * kHeight * 4);
    ASSERT_TRUE(bars.paint(0, kWidth, kHeight, drawn.data(), kWidth * 4));
    for (const std::string pixelFormat : {"BGRx", "YUY2", "NV12"}) {
        const VideoFormat format{pixelFormat, kWidth, kHeight, 30, 1};
        std::vector<std::uint8_t> laidOut(MfVideoTypes::pictureBytes(format));
        ASSERT_TRUE(SyntheticPixelLayout::write(pixelFormat, drawn.data(), kWidth, kHeight, laidOut.data()));
        const BgrxConversion::Source source{pixelFormat,
                                            kWidth,
                                            kHeight,
                                            laidOut.data(),
                                            MfVideoTypes::defaultStrideBytes(pixelFormat, kWidth),
                                            {}};
        ASSERT_LE(BgrxConversion::bytesNeeded(source), laidOut.size()) << pixelFormat;
        const auto out = converted(source);
        // Each bar is 10 pixels wide; chroma shared across a bar's edge blends, so look inside.
        int worst = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Skips each bar's first and last column, for example x = 10 and x = 19.
                if (x % 10 == 0 || x % 10 == 9) {
                    continue;
                }
                worst = std::max(worst, farthest(pixelOf(out, kWidth, x, y), pixelOf(drawn, kWidth, x, y)));
            }
        }
        // BGRx must come back exactly; the YUV layouts may be up to 3 off in any channel after
        // going through YUV and back.
        EXPECT_LE(worst, pixelFormat == "BGRx" ? 0 : 3) << pixelFormat;
    }
}

}  // namespace
}  // namespace quintarn

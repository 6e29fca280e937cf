/*
 * Checks the BMP layout helpers against values written by hand. A header must encode to exactly
 * its bytes and decode back, rows must round up to whole four-byte words, and only a leading BM
 * marks a bitmap. Comparing byte by byte catches a field at the wrong offset, of the wrong width
 * or in the wrong byte order.
 */
#include "base/BmpLayout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quintarn {
namespace {

// The header's bytes as the format lays them out, written down by hand: a header whose every
// field has a value of its own shows a field in the wrong place, too short or in the wrong byte
// order.
TEST(BmpLayout, HeaderFieldsLieWhereTheFormatPutsThemLittleEndian)
{
    const struct {
        const char* what;
        bmp::Header header;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"a 3 x 2 frame at 96 dpi",
         [] {
             // At 3 x 2 and 24 bits each row is 12 bytes, 24 bytes of pixels in all, so the file
             // size is 54 + 24 = 78 and the image size is 24. 3780 pixels per metre is 0x0EC4,
             // written as C4 0E.
             bmp::Header header = bmp::bottomUp24(3, 2);
             header.xPixelsPerMetre = 3780;
             header.yPixelsPerMetre = 3780;
             return header;
         }(),
         {'B', 'M', 78,   0,    0, 0, 0,    0,    0, 0, 54, 0, 0, 0, 40, 0, 0,  0,
          3,   0,   0,    0,    2, 0, 0,    0,    1, 0, 24, 0, 0, 0, 0,  0, 24, 0,
          0,   0,   0xC4, 0x0E, 0, 0, 0xC4, 0x0E, 0, 0, 0,  0, 0, 0, 0,  0, 0,  0}},
        {"every field its own value, a negative height",
         {0x04030201u, 0x08070605u, 0x0C0B0A09u, -2, -0x01020304, 0x1211, 32, 0x16151413u, 0x1A191817u,
          -0x2000, 0x2A292827, 0x2E2D2C2Bu, 0x3231302Fu},
         {'B',  'M',  0x01, 0x02, 0x03, 0x04, 0,    0,    0,    0,    0x05, 0x06, 0x07, 0x08,
          0x09, 0x0A, 0x0B, 0x0C, 0xFE, 0xFF, 0xFF, 0xFF, 0xFC, 0xFC, 0xFD, 0xFE, 0x11, 0x12,
          32,   0,    0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x00, 0xE0, 0xFF, 0xFF,
          0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32}},
    };
    // Each case must encode to its bytes, start with the signature and decode to an equal header.
    // In the second case -2 becomes FE FF FF FF, and the four bytes after the file size stay zero
    // because none of the thirteen fields lies there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto written = bmp::encodeHeader(c.header);
        EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), c.bytes);
        EXPECT_TRUE(bmp::startsWithSignature(written));
        EXPECT_EQ(bmp::decodeHeader(c.bytes), c.header);
    }
}

TEST(BmpLayout, RowsArePaddedToWholeFourByteWords)
{
    const struct {
        std::uint64_t width;
        unsigned bitsPerPixel;
        std::uint64_t rowBytes;
    } cases[] = {
        {1, 24, 4},         {2, 24, 8},
        {3, 24, 12},        {4, 24, 12},
        {5, 24, 16},        {641, 24, 1924},
        {1, 32, 4},         {3, 32, 12},
        {1, 1, 4},          {32, 1, 4},
        {33, 1, 8},         {256, 1, 32},
        {16384, 24, 49152}, {0x7FFFFFFF, 24, 6442450944ull},  // wider than 32 bits can count
    };
    // The stride is width times bits, rounded up to whole 32-bit words. For example, 5 x 24 = 120
    // bits, which is 15 bytes padded to 16. 0x7FFFFFFF x 24 bits is 6442450941 bytes, padded to
    // 6442450944, which needs the 64-bit result.
    for (const auto& c : cases) {
        EXPECT_EQ(bmp::rowStrideBytes(c.width, c.bitsPerPixel), c.rowBytes)
            << c.width << " pixels of " << c.bitsPerPixel << " bits";
    }
}

TEST(BmpLayout, OnlyBytesStartingWithBMAreABitmapFile)
{
    const std::pair<std::string, bool> cases[] = {{"BM", true},  {"BMxyz", true}, {"", false},  {"B", false},
                                                  {"MB", false}, {"bm", false},   {"BA", false}};
    // Only the first two bytes matter, compared case-sensitively, and fewer than two bytes is
    // never a bitmap.
    for (const auto& [text, isBitmap] : cases) {
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        EXPECT_EQ(bmp::startsWithSignature(bytes), isBitmap) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace quintarn

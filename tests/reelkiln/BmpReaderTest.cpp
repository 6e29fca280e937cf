/*
 * Checks BmpReader in three ways. First, parse reads the in-memory files that TestBitmap builds
 * for each supported layout, and every pixel is checked through the image's top-row pointer and
 * signed row stride. Second, files spoiled in one header field or by truncation are turned away
 * with a BmpError whose text names the reason. Third, read loads a file into a buffer the caller
 * owns, reuses that buffer, puts the file name in its errors, and (where sparse files are tested)
 * seeks to far pixel data rather than reading the gap.
 */
#include "reelkiln/BmpReader.h"

#include "TestBitmap.h"
#include "reelkiln/BmpError.h"
#include "support/TemporaryFolder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quintarn::reelkiln {
namespace {

using testing::Rgb;
using testing::TestBitmap;

// A pattern in which every pixel differs, so that a mix-up of rows, columns or channels shows.
Rgb patternAt(int x, int y)
{
    // Example: pixel (2, 3) gives {24, 53, 21}. Every channel stays below 256 for the sizes used
    // here, so none wraps.
    return Rgb{static_cast<std::uint8_t>(10 + x * 7), static_cast<std::uint8_t>(20 + y * 11),
               static_cast<std::uint8_t>(x * 3 + y * 5)};
}

Rgb pixelOf(const BmpImage& image, int x, int y)
{
    // topRow is the row shown first. For a bottom-up file the stride is negative, so y *
    // rowStrideBytes walks backwards through the buffer.
    const std::uint8_t* row = image.topRow + y * image.rowStrideBytes;
    // Both 32-bit layouts use four bytes a pixel, and the fourth byte is not read.
    const int bytesPerPixel = image.layout == BmpPixelLayout::Bgr24 ? 3 : 4;
    const std::uint8_t* pixel = row + x * bytesPerPixel;
    // Pixels are stored blue, green, red, so the bytes are reversed into Rgb.
    return Rgb{pixel[2], pixel[1], pixel[0]};
}

struct ReadableCase {
    const char* name;
    int width;
    int height;
    int bitsPerPixel;
    bool topDown;
    bool withColourMasks;
};

// Tests are named after their case; gtest shows the name instead of the bytes.
void PrintTo(const ReadableCase& c, std::ostream* out)
{
    *out << c.name;
}

class BmpReaderReadsTest : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(BmpReaderReadsTest, GivesEveryPixelTopRowFirst)
{
    const ReadableCase& c = GetParam();
    TestBitmap bitmap;
    bitmap.width = c.width;
    bitmap.height = c.height;
    bitmap.bitsPerPixel = c.bitsPerPixel;
    bitmap.topDown = c.topDown;
    bitmap.withColourMasks = c.withColourMasks;
    bitmap.colour = patternAt;
    const std::vector<std::uint8_t> file = bitmap.bytes();

    const BmpImage image = BmpReader::parse(file);

    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.layout, c.bitsPerPixel == 24 ? BmpPixelLayout::Bgr24 : BmpPixelLayout::Bgrx32);
    // The stride is negative exactly when the file is bottom-up, which means the rows are left in
    // file order rather than copied into top-down order.
    EXPECT_EQ(image.rowStrideBytes < 0, !c.topDown);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // ASSERT stops at the first wrong pixel instead of reporting every one after it.
            ASSERT_EQ(pixelOf(image, x, y), patternAt(x, y)) << "at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpReaderReadsTest,
                         ::testing::Values(ReadableCase{"bottomUp24", 8, 6, 24, false, false},
                                           // 5 x 3 bytes a row: each row padded by one byte
                                           ReadableCase{"oddWidthPaddedRows24", 5, 3, 24, false, false},
                                           ReadableCase{"topDown24", 7, 4, 24, true, false},
                                           ReadableCase{"bottomUp32", 6, 5, 32, false, false},
                                           ReadableCase{"topDown32", 3, 9, 32, true, false},
                                           ReadableCase{"colourMasks32", 4, 4, 32, false, true},
                                           ReadableCase{"onePixel", 1, 1, 24, false, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Writes `value` little-endian into `bytes` at `offset`.
void patch32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        // Example: 600 (0x258) is written as the bytes 58 02 00 00.
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

struct CorruptCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    const char* expectedText;
};

// Tests are named after their case; gtest shows the name instead of the bytes.
void PrintTo(const CorruptCase& c, std::ostream* out)
{
    *out << c.name;
}

class BmpReaderRejectsTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(BmpReaderRejectsTest, WithAClearReason)
{
    // The base is a valid 8 x 6 grey file, and each case changes one thing. The offsets used
    // follow the BMP header: 10 pixel data offset, 14 info header size, 18 width, 22 height, 28
    // bits per pixel, 30 compression.
    std::vector<std::uint8_t> file = TestBitmap::grey(8, 6, 128).bytes();
    GetParam().spoil(file);
    try {
        BmpReader::parse(file);
        FAIL() << "a spoiled file was read";
    } catch (const BmpError& error) {
        // Only a substring of the message must match, and the full message is printed on a
        // mismatch.
        EXPECT_NE(std::string(error.what()).find(GetParam().expectedText), std::string::npos) << error.what();
    }
}

// headerCutShort keeps 30 bytes, fewer than the 54-byte headers. heightBeyondFile claims 600 rows
// where the bytes hold 6. hugeSize claims a width of 2^30.
INSTANTIATE_TEST_SUITE_P(
    SpoiledFiles, BmpReaderRejectsTest,
    ::testing::Values(
        CorruptCase{"empty", [](auto& f) { f.clear(); }, "not a BMP file"},
        CorruptCase{"wrongMagic", [](auto& f) { f[0] = 'P'; }, "not a BMP file"},
        CorruptCase{"headerCutShort", [](auto& f) { f.resize(30); }, "truncated"},
        CorruptCase{"pixelsCutShort", [](auto& f) { f.resize(f.size() - 1); }, "truncated"},
        CorruptCase{"eightBitPalette", [](auto& f) { f[28] = 8; }, "8 bits per pixel"},
        CorruptCase{"runLengthCompressed", [](auto& f) { f[30] = 1; }, "run-length"},
        CorruptCase{"pngInside", [](auto& f) { f[30] = 5; }, "PNG"},
        CorruptCase{"unknownCompression", [](auto& f) { f[30] = 77; }, "unknown compression"},
        CorruptCase{"zeroWidth", [](auto& f) { patch32(f, 18, 0); }, "corrupt BMP header"},
        CorruptCase{"negativeWidth", [](auto& f) { patch32(f, 18, static_cast<std::uint32_t>(-8)); },
                    "corrupt BMP header"},
        CorruptCase{"zeroHeight", [](auto& f) { patch32(f, 22, 0); }, "corrupt BMP header"},
        CorruptCase{"hugeSize", [](auto& f) { patch32(f, 18, 1u << 30); }, "too large"},
        CorruptCase{"heightBeyondFile", [](auto& f) { patch32(f, 22, 600); }, "truncated"},
        CorruptCase{"pixelsInsideHeader", [](auto& f) { patch32(f, 10, 20); }, "inside the header"},
        CorruptCase{"pixelsPastTheEnd", [](auto& f) { patch32(f, 10, 0xFFFFF000u); },
                    "past the end of the file"},
        CorruptCase{"nonsenseHeaderSize", [](auto& f) { patch32(f, 14, 17); }, "header size"},
        CorruptCase{"masksOn24Bit", [](auto& f) { f[30] = 3; }, "colour masks"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(BmpReaderFileTest, NamesTheFileAndReusesTheBuffer)
{
    quintarn::testing::TemporaryFolder folder;
    const auto good = folder.path() / "TimeLapse_001.BMP";
    const auto cut = folder.path() / "TimeLapse_002.BMP";
    TestBitmap::grey(16, 8, 90).write(good);
    std::vector<std::uint8_t> bytes = TestBitmap::grey(16, 8, 90).bytes();
    // Half the bytes keep the header but cut off the pixels, so the read fails as truncated.
    bytes.resize(bytes.size() / 2);
    testing::writeBytes(cut, bytes);

    std::vector<std::uint8_t> buffer;
    const BmpImage image = BmpReader::read(good, buffer);
    EXPECT_EQ(pixelOf(image, 15, 7), (Rgb{90, 90, 90}));
    const std::uint8_t* firstAllocation = buffer.data();
    BmpReader::read(good, buffer);
    // A second read of a file of the same size keeps the buffer's allocation instead of allocating
    // again.
    EXPECT_EQ(buffer.data(), firstAllocation);

    try {
        BmpReader::read(cut, buffer);
        FAIL() << "a truncated file was read";
    } catch (const BmpError& error) {
        // rfind with position 0 tests that the message begins with the file name, followed by the
        // reason.
        EXPECT_EQ(std::string(error.what()).rfind("TimeLapse_002.BMP: the file is truncated", 0), 0u)
            << error.what();
    }
    // A file that does not exist and a folder both end in a BmpError.
    EXPECT_THROW(BmpReader::read(folder.path() / "TimeLapse_003.BMP", buffer), BmpError);
    EXPECT_THROW(BmpReader::read(folder.path(), buffer), BmpError);  // a folder is no frame
}

#ifndef _WIN32
// A frame whose header says its pixels start 4 GiB in (a sparse file: the gap costs no disk) is
// read by seeking there: it costs the memory of its 8 x 6 pixels, not of the gap.
TEST(BmpReaderFileTest, ReadsPixelsFarIntoASparseFileForTheCostOfThePixels)
{
    quintarn::testing::TemporaryFolder folder;
    const auto path = folder.path() / "TimeLapse_001.BMP";
    const std::vector<std::uint8_t> whole = TestBitmap::grey(8, 6, 77).bytes();
    const std::uint32_t pixelsAt = 0xFFFFF000u;
    // The first 54 bytes are the headers. Their pixel offset is moved to 0xFFFFF000.
    std::vector<std::uint8_t> header(whole.begin(), whole.begin() + 54);
    patch32(header, 10, pixelsAt);
    testing::writeBytes(path, header);
    // Growing the file to the offset leaves a hole, so the appended pixels begin exactly where the
    // header points.
    std::filesystem::resize_file(path, pixelsAt);
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(whole.data() + 54),
                  static_cast<std::streamsize>(whole.size() - 54));
        ASSERT_TRUE(out.good());
    }

    std::vector<std::uint8_t> buffer;
    const BmpImage image = BmpReader::read(path, buffer);
    EXPECT_EQ(pixelOf(image, 0, 0), (Rgb{77, 77, 77}));
    EXPECT_EQ(pixelOf(image, 7, 5), (Rgb{77, 77, 77}));
    // A buffer no larger than the pixel data shows that the gap before them was never loaded.
    EXPECT_LE(buffer.size(), whole.size() - 54);
}
#endif

}  // namespace
}  // namespace quintarn::reelkiln

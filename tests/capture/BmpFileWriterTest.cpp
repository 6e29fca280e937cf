#include "capture/BmpFileWriter.h"

#include "capture/CaptureError.h"
#include "support/TemporaryFolder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <vector>

#ifdef _WIN32
#include "base/win32/WindowsErrorText.h"

#include <windows.h>
#else
#include <cerrno>
#include <system_error>
#endif

namespace quintarn {
namespace {

// What the system says of a file in a folder that does not exist.
#ifdef _WIN32
const std::string kMissingFolderCause = windowsErrorText(ERROR_PATH_NOT_FOUND);
#else
const std::string kMissingFolderCause = std::system_category().message(ENOENT);
#endif

std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::uint16_t read16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint8_t sampleValue(int x, int y, int channel)
{
    return static_cast<std::uint8_t>(x * 7 + y * 13 + channel * 101);
}

// A source picture whose row padding and X bytes hold 0xEE, which must never reach the file.
struct SourcePicture {
    std::vector<std::uint8_t> bytes;
    PackedBgrFrame frame;
};

SourcePicture makePicture(int width, int height, int bytesPerPixel, int extraStrideBytes)
{
    SourcePicture picture;
    const int stride = width * bytesPerPixel + extraStrideBytes;
    picture.bytes.assign(static_cast<std::size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                picture.bytes[static_cast<std::size_t>(y) * stride + x * bytesPerPixel + c] =
                    sampleValue(x, y, c);
            }
        }
    }
    picture.frame = {picture.bytes.data(), width, height, stride, bytesPerPixel};
    return picture;
}

struct LayoutCase {
    int width;
    int height;
    int bytesPerPixel;
    int extraStrideBytes;
    std::size_t expectedRowBytes;
};

// Cases print as their picture's shape ("641x3, 3 bytes a pixel, 5 extra a row"), so CTest names
// them the same in every build.
void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height << ", " << c.bytesPerPixel << " bytes a pixel, " << c.extraStrideBytes
         << " extra a row";
}

class BmpLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BmpLayout, HeadersPaddingAndBottomUpRows)
{
    const LayoutCase c = GetParam();
    const SourcePicture picture = makePicture(c.width, c.height, c.bytesPerPixel, c.extraStrideBytes);
    const std::vector<std::uint8_t> file = BmpFileWriter::encode(picture.frame);

    ASSERT_EQ(bmp::rowStrideBytes(c.width, 24), c.expectedRowBytes);
    const std::size_t imageBytes = c.expectedRowBytes * c.height;
    ASSERT_EQ(file.size(), 54 + imageBytes);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(read32(file, 2), file.size());
    EXPECT_EQ(read32(file, 6), 0u);  // reserved
    EXPECT_EQ(read32(file, 10), 54u);
    EXPECT_EQ(read32(file, 14), 40u);
    EXPECT_EQ(static_cast<std::int32_t>(read32(file, 18)), c.width);
    EXPECT_EQ(static_cast<std::int32_t>(read32(file, 22)), c.height);  // positive: bottom-up
    EXPECT_EQ(read16(file, 26), 1);
    EXPECT_EQ(read16(file, 28), 24);
    EXPECT_EQ(read32(file, 30), 0u);  // BI_RGB
    EXPECT_EQ(read32(file, 34), imageBytes);

    int wrongPixels = 0;
    int dirtyPadding = 0;
    for (int row = 0; row < c.height; ++row) {
        const int y = c.height - 1 - row;  // the file's first row is the picture's bottom row
        const std::size_t rowStart = 54 + static_cast<std::size_t>(row) * c.expectedRowBytes;
        for (int x = 0; x < c.width; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                wrongPixels += file[rowStart + 3 * x + ch] != sampleValue(x, y, ch);
            }
        }
        for (std::size_t p = rowStart + 3 * c.width; p < rowStart + c.expectedRowBytes; ++p) {
            dirtyPadding += file[p] != 0;
        }
    }
    EXPECT_EQ(wrongPixels, 0);
    EXPECT_EQ(dirtyPadding, 0);

    // The file written straight from the picture's rows holds exactly these bytes.
    testing::TemporaryFolder temp;
    const auto path = temp.path() / "frame.BMP";
    BmpFileWriter::write(path.string(), picture.frame);
    EXPECT_EQ(readFile(path), file);
}

INSTANTIATE_TEST_SUITE_P(Table, BmpLayout,
                         ::testing::Values(LayoutCase{1, 1, 3, 0, 4},       // 3 bytes padded to 4
                                           LayoutCase{3, 2, 3, 0, 12},      // 9 bytes padded to 12
                                           LayoutCase{3, 2, 3, 7, 12},      // padded source rows
                                           LayoutCase{4, 3, 3, 0, 12},      // no padding needed
                                           LayoutCase{641, 3, 3, 5, 1924},  // odd width
                                           LayoutCase{641, 3, 4, 0, 1924},  // B, G, R, X source
                                           LayoutCase{2, 5, 4, 24, 8},      // X source, padded rows
                                           // X source: exactly one round of sixteen pixels, and
                                           // one with fifteen left over
                                           LayoutCase{16, 2, 4, 0, 48}, LayoutCase{31, 2, 4, 8, 96},
                                           LayoutCase{640, 480, 3, 0, 1920},
                                           // X source packed in chunks of rows: more than two
                                           LayoutCase{7, 130, 4, 4, 24},
                                           // more rows and paddings than one writev takes (1024)
                                           LayoutCase{5, 1500, 3, 3, 16}));

// Four-byte pixels are packed in a buffer kept between saves: a narrow picture after a wide one
// must not carry the wide one's bytes in its row padding.
TEST(BmpFileWriter, RowPaddingIsZeroWhateverWasSavedBefore)
{
    testing::TemporaryFolder temp;
    const SourcePicture wide = makePicture(64, 8, 4, 0);
    BmpFileWriter::write((temp.path() / "wide.BMP").string(), wide.frame);
    const SourcePicture narrow = makePicture(7, 8, 4, 0);  // 21 bytes a row and 3 of padding
    const auto path = temp.path() / "narrow.BMP";
    BmpFileWriter::write(path.string(), narrow.frame);
    EXPECT_EQ(readFile(path), BmpFileWriter::encode(narrow.frame));
}

TEST(BmpFileWriter, RefusesPicturesItCannotDescribe)
{
    std::vector<std::uint8_t> bytes(64, 0);
    const PackedBgrFrame cases[] = {
        {nullptr, 4, 4, 12, 3},        // no pixels
        {bytes.data(), 0, 4, 12, 3},   // no width
        {bytes.data(), 4, -1, 12, 3},  // negative height
        {bytes.data(), 4, 4, 11, 3},   // stride shorter than a row
        {bytes.data(), 2, 2, 8, 2},    // unknown pixel size
    };
    testing::TemporaryFolder temp;
    for (const PackedBgrFrame& frame : cases) {
        EXPECT_THROW(BmpFileWriter::encode(frame), CaptureError);
        EXPECT_THROW(BmpFileWriter::write((temp.path() / "frame.BMP").string(), frame), CaptureError);
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

class BmpFileWriterFiles : public ::testing::Test {
protected:
    std::vector<std::string> entries(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    testing::TemporaryFolder temp;
    SourcePicture picture = makePicture(640, 480, 3, 0);
};

TEST_F(BmpFileWriterFiles, WritesTheFileAndLeavesNothingElse)
{
    const auto path = temp.path() / "TimeLapse_001.BMP";
    BmpFileWriter::write(path.string(), picture.frame);
    EXPECT_EQ(readFile(path), BmpFileWriter::encode(picture.frame));
    EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"TimeLapse_001.BMP"});
}

TEST_F(BmpFileWriterFiles, ReplacesAnOlderFileOfTheSameName)
{
    const auto path = temp.path() / "TimeLapse_001.BMP";
    {
        std::ofstream(path) << "old frame";
    }
    BmpFileWriter::write(path.string(), picture.frame);
    EXPECT_EQ(readFile(path), BmpFileWriter::encode(picture.frame));
    EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"TimeLapse_001.BMP"});
}

TEST_F(BmpFileWriterFiles, MissingFolderNamesPathAndCause)
{
    const auto path = (temp.path() / "Images" / "TimeLapse_001.BMP").string();
    try {
        BmpFileWriter::write(path, picture.frame);
        FAIL() << "the write should fail";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(), "Cannot write " + path + ": " + kMissingFolderCause);
    }
    EXPECT_TRUE(entries(temp.path()).empty());
}

}  // namespace
}  // namespace quintarn

/*
 * Turns a TestBitmap description into the bytes of a BMP file. It fills the header through the bmp
 * helpers, adds the three BI_BITFIELDS colour masks when asked, and lays out pixels in
 * blue-green-red order in padded rows, bottom-up unless topDown. write puts those bytes on disk
 * through writeBytes. Both writeBytes and setModificationTime throw std::runtime_error when they
 * fail.
 */
#include "TestBitmap.h"

#include "base/BmpLayout.h"
#include "base/RegularFileTime.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace quintarn::reelkiln::testing {

TestBitmap TestBitmap::grey(int width, int height, std::uint8_t level)
{
    TestBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.colour = [level](int, int) { return Rgb{level, level, level}; };
    return bitmap;
}

std::vector<std::uint8_t> TestBitmap::bytes() const
{
    bmp::Header header;
    // The masks sit between the header and the pixels, so the pixel data starts after them.
    header.pixelOffset = static_cast<std::uint32_t>(
        withColourMasks ? bmp::kHeaderBytes + bmp::kColourMaskBytes : bmp::kHeaderBytes);
    header.width = width;
    // A negative height is how the BMP format marks rows stored top to bottom.
    header.height = topDown ? -height : height;
    header.bitsPerPixel = static_cast<std::uint16_t>(bitsPerPixel);
    header.compression = withColourMasks ? bmp::kCompressionBitfields : bmp::kCompressionNone;
    // bitsPerPixel is 24 or 32, giving 3 or 4 bytes a pixel.
    const std::size_t bytesPerPixel = static_cast<std::size_t>(bitsPerPixel / 8);
    // The stored row length comes from rowStrideBytes and can be longer than width times
    // bytesPerPixel; the bytes between rows keep the zero fill.
    const std::size_t rowBytes = bmp::rowStrideBytes(static_cast<std::uint64_t>(width), bitsPerPixel);
    header.imageBytes = static_cast<std::uint32_t>(rowBytes * height);
    header.fileBytes = header.pixelOffset + header.imageBytes;
    // Zero-filled, so row padding and the masks' absent area are zero unless written below.
    std::vector<std::uint8_t> out(header.fileBytes, 0);
    const auto headerBytes = bmp::encodeHeader(header);
    std::copy(headerBytes.begin(), headerBytes.end(), out.begin());
    if (withColourMasks) {
        // The masks are for red, green and blue in that order; a little-endian 32-bit pixel stored
        // as B, G, R, 0 matches them.
        bmp::writeUint32(out, bmp::at::kColourMasks, 0x00FF0000u);
        bmp::writeUint32(out, bmp::at::kColourMasks + 4, 0x0000FF00u);
        bmp::writeUint32(out, bmp::at::kColourMasks + 8, 0x000000FFu);
    }
    for (int y = 0; y < height; ++y) {
        // y counts from the top of the picture. In a bottom-up file, picture row 0 is stored last:
        // with height 6 it goes in stored row 5.
        const int storedRow = topDown ? y : height - 1 - y;
        std::uint8_t* row = out.data() + header.pixelOffset + rowBytes * storedRow;
        for (int x = 0; x < width; ++x) {
            const Rgb pixel = colour(x, y);
            std::uint8_t* at = row + x * bytesPerPixel;
            // BMP stores each pixel as blue, then green, then red.
            at[0] = pixel.blue;
            at[1] = pixel.green;
            at[2] = pixel.red;
            if (bytesPerPixel == 4) {
                at[3] = 0;  // many writers leave the fourth byte zero; it must not matter
            }
        }
    }
    return out;
}

void TestBitmap::write(const std::filesystem::path& path) const
{
    writeBytes(path, bytes());
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void setModificationTime(const std::filesystem::path& path, std::chrono::system_clock::time_point when)
{
    // Throws when the file's time cannot be set.
    if (!setFileModificationTime(path, when.time_since_epoch())) {
        throw std::runtime_error("cannot set the time of " + path.string());
    }
}

}  // namespace quintarn::reelkiln::testing

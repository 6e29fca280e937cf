#include "TestBitmap.h"

#include "base/RegularFileTime.h"

#include <fstream>
#include <stdexcept>

namespace quintarn::reelkiln::testing {

namespace {

void putUint16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void putUint32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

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
    const std::size_t headerBytes = withColourMasks ? 14 + 40 + 12 : 14 + 40;
    const std::size_t bytesPerPixel = static_cast<std::size_t>(bitsPerPixel / 8);
    const std::size_t rowBytes = (width * bytesPerPixel + 3) / 4 * 4;
    const std::size_t fileBytes = headerBytes + rowBytes * height;
    std::vector<std::uint8_t> out(fileBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    putUint32(out, 2, static_cast<std::uint32_t>(fileBytes));
    putUint32(out, 10, static_cast<std::uint32_t>(headerBytes));
    putUint32(out, 14, 40);
    putUint32(out, 18, static_cast<std::uint32_t>(width));
    putUint32(out, 22, static_cast<std::uint32_t>(topDown ? -height : height));
    putUint16(out, 26, 1);
    putUint16(out, 28, static_cast<std::uint32_t>(bitsPerPixel));
    putUint32(out, 30, withColourMasks ? 3 : 0);
    putUint32(out, 34, static_cast<std::uint32_t>(rowBytes * height));
    if (withColourMasks) {
        putUint32(out, 54, 0x00FF0000u);
        putUint32(out, 58, 0x0000FF00u);
        putUint32(out, 62, 0x000000FFu);
    }
    for (int y = 0; y < height; ++y) {
        const int storedRow = topDown ? y : height - 1 - y;
        std::uint8_t* row = out.data() + headerBytes + rowBytes * storedRow;
        for (int x = 0; x < width; ++x) {
            const Rgb pixel = colour(x, y);
            std::uint8_t* at = row + x * bytesPerPixel;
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
    if (!setFileModificationTime(path, when.time_since_epoch())) {
        throw std::runtime_error("cannot set the time of " + path.string());
    }
}

}  // namespace quintarn::reelkiln::testing

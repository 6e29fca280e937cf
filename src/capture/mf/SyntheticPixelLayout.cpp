/*
 * Converts a tightly packed, top-down 32-bit B, G, R, X picture into the byte layout of a named
 * pixel format: BGRx is copied, YUY2 packs two pixels' luma with one chroma pair, and NV12 writes
 * a full luma plane and then an interleaved chroma plane at half resolution. Chroma is taken from
 * the mean colour of each 2x1 or 2x2 block, clipped at the picture's edge. The caller sizes `out`
 * for the chosen format.
 */
#include "capture/mf/SyntheticPixelLayout.h"

#include <cstddef>
#include <cstring>

namespace quintarn {
namespace {

// BT.601 video range from 8-bit R, G, B, in integer steps as encoders compute it.
std::uint8_t lumaOf(int red, int green, int blue)
{
    // White (255, 255, 255) gives (220 * 255 + 128) >> 8 = 219, then + 16 = 235; black gives 16.
    return static_cast<std::uint8_t>(((66 * red + 129 * green + 25 * blue + 128) >> 8) + 16);
}

std::uint8_t blueDifferenceOf(int red, int green, int blue)
{
    // For any grey, the coefficients sum to 0, so the result is the neutral 128.
    return static_cast<std::uint8_t>(((-38 * red - 74 * green + 112 * blue + 128) >> 8) + 128);
}

std::uint8_t redDifferenceOf(int red, int green, int blue)
{
    return static_cast<std::uint8_t>(((112 * red - 94 * green - 18 * blue + 128) >> 8) + 128);
}

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

Rgb pixelAt(const std::uint8_t* bgrx, int width, int x, int y)
{
    // Assumes rows exactly width * 4 bytes apart, which is how the stream draws its pictures.
    const std::uint8_t* pixel =
        bgrx +
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixel[2], pixel[1], pixel[0]};
}

// The mean colour of the pixels at (x, y) .. (x + across - 1, y + down - 1) inside the picture.
Rgb meanOf(const std::uint8_t* bgrx, int width, int height, int x, int y, int across, int down)
{
    Rgb sum;
    int count = 0;
    // Blocks running past the edge are clipped: with width 5, the block at x = 4 has only column
    // 4, so count is 1. The integer division truncates.
    for (int row = y; row < y + down && row < height; ++row) {
        for (int column = x; column < x + across && column < width; ++column) {
            const Rgb pixel = pixelAt(bgrx, width, column, row);
            sum.red += pixel.red;
            sum.green += pixel.green;
            sum.blue += pixel.blue;
            ++count;
        }
    }
    return {sum.red / count, sum.green / count, sum.blue / count};
}

void writeYuy2(const std::uint8_t* bgrx, int width, int height, std::uint8_t* out)
{
    // Each pair of pixels takes 4 bytes (Y0, U, Y1, V) sharing one chroma pair, so a row is width
    // * 2 bytes.
    const std::size_t stride = static_cast<std::size_t>(width) * 2;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; x += 2) {
            const Rgb left = pixelAt(bgrx, width, x, y);
            const Rgb right = x + 1 < width ? pixelAt(bgrx, width, x + 1, y) : left;
            const Rgb mean = meanOf(bgrx, width, height, x, y, 2, 1);
            row[2 * x + 0] = lumaOf(left.red, left.green, left.blue);
            row[2 * x + 1] = blueDifferenceOf(mean.red, mean.green, mean.blue);
            // With an odd width, the last group gets only its Y0 and U bytes.
            if (x + 1 < width) {
                row[2 * x + 2] = lumaOf(right.red, right.green, right.blue);
                row[2 * x + 3] = redDifferenceOf(mean.red, mean.green, mean.blue);
            }
        }
    }
}

void writeNv12(const std::uint8_t* bgrx, int width, int height, std::uint8_t* out)
{
    const auto stride = static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb pixel = pixelAt(bgrx, width, x, y);
            out[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] =
                lumaOf(pixel.red, pixel.green, pixel.blue);
        }
    }
    // The chroma plane follows width * height luma bytes, with one U, V pair per 2x2 block and
    // ceil(height / 2) rows.
    std::uint8_t* chroma = out + stride * static_cast<std::size_t>(height);
    // Rounds the width up to even: width 5 gives 6 bytes per chroma row, holding 3 pairs.
    const std::size_t chromaStride = 2 * ((stride + 1) / 2);
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            const Rgb mean = meanOf(bgrx, width, height, x, y, 2, 2);
            std::uint8_t* pair =
                chroma + static_cast<std::size_t>(y / 2) * chromaStride + static_cast<std::size_t>(x);
            pair[0] = blueDifferenceOf(mean.red, mean.green, mean.blue);
            pair[1] = redDifferenceOf(mean.red, mean.green, mean.blue);
        }
    }
}

}  // namespace

bool SyntheticPixelLayout::writes(const std::string& pixelFormat)
{
    return pixelFormat == "BGRx" || pixelFormat == "YUY2" || pixelFormat == "NV12";
}

bool SyntheticPixelLayout::write(const std::string& pixelFormat, const std::uint8_t* bgrx, int width,
                                 int height, std::uint8_t* out)
{
    if (pixelFormat == "BGRx") {
        std::memcpy(out, bgrx, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    } else if (pixelFormat == "YUY2") {
        writeYuy2(bgrx, width, height, out);
    } else if (pixelFormat == "NV12") {
        writeNv12(bgrx, width, height, out);
    } else {
        // An unknown format writes nothing to `out`.
        return false;
    }
    return true;
}

}  // namespace quintarn

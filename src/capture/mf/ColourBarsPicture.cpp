/*
 * Paints the moving colour-bar test picture and lists the formats it is offered in. colourAt maps
 * a column and a picture number to one of the seven bar colours. paint builds the first row
 * through it as 4-byte pixels and copies that row down to every other row at the given stride. It
 * reads the speed once per picture, so a concurrent setHorizontalSpeed takes effect from the next
 * picture.
 */
#include "capture/mf/ColourBarsPicture.h"

#include <cstring>

namespace quintarn {
namespace {

// 75 % bars, 0xRRGGBB: 191 is 75 % of 255.
constexpr std::uint32_t kBars[] = {0xBFBFBF, 0xBFBF00, 0x00BFBF, 0x00BF00, 0xBF00BF, 0xBF0000, 0x0000BF};
constexpr int kBarCount = sizeof kBars / sizeof kBars[0];

constexpr const char* kPixelFormats[] = {"YUY2", "NV12", "BGRx"};
constexpr int kSizes[][2] = {{1920, 1080}, {1280, 720}, {800, 600}, {640, 480}, {320, 240}, {160, 120}};
constexpr int kRates[] = {30, 15, 5};

}  // namespace

std::uint32_t ColourBarsPicture::colourAt(int x, int width, std::uint64_t number, int horizontalSpeed)
{
    if (width <= 0) {
        return 0;
    }
    // (number x speed) mod width, kept small and never negative: the bars may move either way.
    const std::int64_t travelled =
        static_cast<std::int64_t>(number % static_cast<std::uint64_t>(width)) * horizontalSpeed;
    // Folds a negative travel (a negative speed) back into 0..width-1: with width 640, travelled
    // -8 gives -8 % 640 = -8, then (-8 + 640) % 640 = 632.
    const std::int64_t shift = (travelled % width + width) % width;
    const std::int64_t column = (x + shift) % width;
    // Scales a column in 0..width-1 to a bar index in 0..kBarCount-1: with width 640, column 100
    // gives 100 * 7 / 640 = 1.
    return kBars[column * kBarCount / width];
}

std::vector<VideoFormat> ColourBarsPicture::formats() const
{
    std::vector<VideoFormat> result;
    for (const char* pixelFormat : kPixelFormats) {
        for (const auto& size : kSizes) {
            for (int rate : kRates) {
                // Every pixel format at every size and rate, 3 × 6 × 3 = 54 formats, each rate a
                // whole number of frames a second (denominator 1).
                result.push_back({pixelFormat, size[0], size[1], rate, 1});
            }
        }
    }
    return result;
}

bool ColourBarsPicture::paint(std::uint64_t number, int width, int height, std::uint8_t* rows,
                              int strideBytes)
{
    const int speed = horizontalSpeed_;
    std::uint8_t* first = rows;
    for (int x = 0; x < width; ++x) {
        const std::uint32_t colour = colourAt(x, width, number, speed);
        // Bytes in memory order blue, green, red, then an opaque fourth byte, taken from the low
        // byte of 0xRRGGBB upward.
        first[4 * x + 0] = static_cast<std::uint8_t>(colour);
        first[4 * x + 1] = static_cast<std::uint8_t>(colour >> 8);
        first[4 * x + 2] = static_cast<std::uint8_t>(colour >> 16);
        first[4 * x + 3] = 0xFF;
    }
    // Bars are the same all the way down.
    for (int y = 1; y < height; ++y) {
        std::memcpy(rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(strideBytes), first,
                    static_cast<std::size_t>(width) * 4);
    }
    return true;
}

}  // namespace quintarn

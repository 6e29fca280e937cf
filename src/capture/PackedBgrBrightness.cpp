/*
 * Measures a packed picture's brightness by walking LumaSampleGrid's square grid of sample points:
 * each row is found through strideBytes, each pixel through bytesPerPixel, and the lumas are
 * averaged.
 */
#include "capture/PackedBgrBrightness.h"

#include "capture/LumaSampleGrid.h"

#include <cstddef>

namespace quintarn {

std::optional<double> PackedBgrBrightness::of(const PackedBgrFrame& frame)
{
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) {
        return std::nullopt;
    }
    double total = 0.0;
    for (int row = 0; row < LumaSampleGrid::kSamplesAcross; ++row) {
        const std::uint8_t* line =
            frame.pixels + static_cast<std::size_t>(LumaSampleGrid::position(row, frame.height)) *
                               static_cast<std::size_t>(frame.strideBytes);
        for (int column = 0; column < LumaSampleGrid::kSamplesAcross; ++column) {
            const std::uint8_t* pixel =
                line + static_cast<std::size_t>(LumaSampleGrid::position(column, frame.width)) *
                           static_cast<std::size_t>(frame.bytesPerPixel);
            // The bytes lie blue, green, red, so they are passed in reverse as red, green, blue; a
            // fourth padding byte is never read.
            total += LumaSampleGrid::luma(pixel[2], pixel[1], pixel[0]);
        }
    }
    return total / (LumaSampleGrid::kSamplesAcross * LumaSampleGrid::kSamplesAcross);
}

}  // namespace quintarn

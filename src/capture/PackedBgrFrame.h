#pragma once

#include <cstdint>

namespace quintarn {

// A picture in memory as blue, green, red bytes per pixel (3 bytes, or 4 with a padding byte
// after red), top row first. Rows are `strideBytes` apart, which may exceed width times the pixel
// size: decoders pad rows, so a row is never found by multiplying the width.
struct PackedBgrFrame {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int strideBytes = 0;
    int bytesPerPixel = 3;  // 3 (B, G, R) or 4 (B, G, R, X)
};

}  // namespace quintarn

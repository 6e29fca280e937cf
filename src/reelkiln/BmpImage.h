#pragma once

#include <cstddef>
#include <cstdint>

namespace quintarn::reelkiln {

// How the bytes of one pixel are laid out in a bitmap row.
enum class BmpPixelLayout {
    Bgr24,   // blue, green, red: 3 bytes a pixel
    Bgrx32,  // blue, green, red, unused (or alpha, which a video has no use for): 4 bytes a pixel
};

// The pixels of one bitmap, viewed in the buffer the reader filled (no copy). Rows are reached
// top row first: row y starts at topRow + y * rowStrideBytes, and the stride is negative for the
// usual bottom-up files.
struct BmpImage {
    int width = 0;
    int height = 0;
    BmpPixelLayout layout = BmpPixelLayout::Bgr24;
    const std::uint8_t* topRow = nullptr;
    std::ptrdiff_t rowStrideBytes = 0;
};

}  // namespace quintarn::reelkiln

#pragma once

namespace quintarn {

// Where a brightness measure samples a picture, and how it weighs colours: a 16 x 16 grid, 256
// samples, each in the middle of its cell, with BT.601's luma weights. A few hundred samples (not
// every pixel) tell when a camera's automatic exposure has settled, and cost next to nothing. Both
// measures, of GStreamer's pictures and of packed BGR ones, sample alike.
class LumaSampleGrid {
public:
    static constexpr int kSamplesAcross = 16;

    // The pixel of sample `index` (0 to kSamplesAcross - 1) along a side `extent` pixels long.
    static int position(int index, int extent) { return (2 * index + 1) * extent / (2 * kSamplesAcross); }
    // 0 (black) to 255 (white) from 8-bit red, green and blue.
    static double luma(double red, double green, double blue)
    {
        return 0.299 * red + 0.587 * green + 0.114 * blue;
    }
};

}  // namespace quintarn

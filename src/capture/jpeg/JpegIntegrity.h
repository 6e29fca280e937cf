#pragma once

#include <cstddef>
#include <cstdint>

namespace quintarn {

// Whether a camera's JPEG picture arrived whole. A USB camera's MJPEG pictures are sometimes cut
// short or damaged on the way, and the decoder still makes a picture of them (grey or smeared
// blocks from the damage on). Two depths:
//
//  - looksWhole: the picture starts with SOI and ends with EOI (trailing zero padding allowed);
//    costs nothing, for every picture.
//  - isWhole: also decodes every scan's entropy-coded data with libjpeg, without the inverse DCT,
//    for a picture about to be saved (about 5 ms for a 1920 x 1080 one of 390 kB). Whole when
//    libjpeg gets to EOI with no error and no corrupt-data warning: a bad Huffman or arithmetic
//    code, a marker inside the data or data left over before one, restart markers out of order,
//    a picture cut short. Pictures without their own Huffman tables (most webcams) use JPEG's
//    standard ones, which libjpeg fills in for tables 0 and 1 as decoders do for MJPEG; a scan
//    that names a table nothing defines is damaged. Progressive and arithmetic-coded pictures are
//    decoded too, though an arithmetic-coded one cut short passes: its decoder reads zeros past a
//    marker, as JPEG has it. Kinds libjpeg cannot decode (lossless, hierarchical, 12-bit) are not
//    whole: the pipeline's decoder, jpegdec over the same library, makes no picture of them
//    either.
class JpegIntegrity {
public:
    static bool looksWhole(const std::uint8_t* data, std::size_t size);
    static bool isWhole(const std::uint8_t* data, std::size_t size);
};

}  // namespace quintarn

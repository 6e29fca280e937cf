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
//  - isWhole: also walks every marker segment and every Huffman code of a baseline picture (no
//    inverse DCT), checking that exactly the picture's blocks fill the data up to EOI and that
//    restart markers come in order; costs a few milliseconds at 1920 x 1080, for a picture about
//    to be saved. Pictures without their own Huffman tables (most webcams) use JPEG's standard
//    ones, as decoders do for MJPEG. Kinds it cannot walk (progressive, arithmetic) pass when they
//    look whole.
class JpegIntegrity {
public:
    static bool looksWhole(const std::uint8_t* data, std::size_t size);
    static bool isWhole(const std::uint8_t* data, std::size_t size);
};

}  // namespace quintarn

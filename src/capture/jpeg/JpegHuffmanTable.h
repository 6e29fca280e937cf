#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quintarn {

// A canonical Huffman table of a JPEG picture, decoded bit by bit: the check of a picture about
// to be saved walks one picture, so speed matters little. `Reader` gives the next bit (0 or 1),
// or -1 when the data ends.
class JpegHuffmanTable {
public:
    bool defined() const { return defined_; }

    // Counts of codes of lengths 1 to 16 and the symbols in code order, as a DHT segment holds
    // them; false when they make no valid table.
    bool define(const std::uint8_t* counts, const std::uint8_t* symbols, std::size_t symbolCount);
    // JPEG's standard tables (ITU T.81 annex K.3), which MJPEG cameras mean when they leave theirs
    // out: DC or AC, for luma or chroma.
    static JpegHuffmanTable standard(bool ac, bool chroma);

    template <typename Reader> int decode(Reader& reader) const
    {
        int code = 0;
        for (int length = 0; length < 16; ++length) {
            const int bit = reader.bit();
            if (bit < 0) {
                return -1;
            }
            code = (code << 1) | bit;
            if (code <= lastCode_[length] && code >= firstCode_[length]) {
                return symbols_[static_cast<std::size_t>(firstIndex_[length] + code - firstCode_[length])];
            }
        }
        return -1;  // no such code
    }

private:
    bool defined_ = false;
    std::array<int, 16> firstCode_{};
    std::array<int, 16> lastCode_{};
    std::array<int, 16> firstIndex_{};
    std::vector<std::uint8_t> symbols_;
};

}  // namespace quintarn

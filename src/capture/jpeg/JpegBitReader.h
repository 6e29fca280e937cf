#pragma once

#include <cstddef>
#include <cstdint>

namespace quintarn {

// Reads the entropy-coded data of a JPEG scan bit by bit: stuffed 0xff 0x00 pairs give 0xff; any
// other marker ends the data, and reading into it is an error.
class JpegBitReader {
public:
    JpegBitReader(const std::uint8_t* data, std::size_t position, std::size_t end)
        : data_(data), position_(position), end_(end)
    {
    }

    int bit()
    {
        if (bitsLeft_ == 0) {
            if (position_ >= end_) {
                return -1;
            }
            const std::uint8_t byte = data_[position_];
            if (byte == kMarker) {
                if (position_ + 1 >= end_ || data_[position_ + 1] != 0x00) {
                    return -1;  // a marker in the middle of a block
                }
                position_ += 2;
            } else {
                ++position_;
            }
            current_ = byte;
            bitsLeft_ = 8;
        }
        --bitsLeft_;
        return (current_ >> bitsLeft_) & 1;
    }

    bool skip(int bits)
    {
        for (int i = 0; i < bits; ++i) {
            if (bit() < 0) {
                return false;
            }
        }
        return true;
    }

    // Drops the rest of the byte and reads the marker that must follow (fill bytes 0xff allowed).
    int marker()
    {
        bitsLeft_ = 0;
        while (position_ + 1 < end_ && data_[position_] == kMarker && data_[position_ + 1] == kMarker) {
            ++position_;
        }
        if (position_ + 1 >= end_ || data_[position_] != kMarker) {
            return -1;
        }
        const int found = data_[position_ + 1];
        position_ += 2;
        return found;
    }

private:
    static constexpr std::uint8_t kMarker = 0xff;

    const std::uint8_t* data_;
    std::size_t position_;
    std::size_t end_;
    std::uint8_t current_ = 0;
    int bitsLeft_ = 0;
};

}  // namespace quintarn

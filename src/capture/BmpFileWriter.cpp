#include "capture/BmpFileWriter.h"

#include "base/posix/AtomicFileWriter.h"
#include "capture/CaptureError.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <sys/uio.h>

namespace quintarn {
namespace {

void putLittleEndian16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putLittleEndian32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// What pads a row to a multiple of 4 bytes: at most 3 zero bytes.
constexpr std::uint8_t kRowPadding[3] = {0, 0, 0};

// Rows packed at a time when four-byte pixels are written: about 0.4 MB at 1920 pixels a row, so
// the buffer stays in the processor's cache and no picture-sized memory is faulted in per save.
constexpr int kRowsPerChunk = 64;

// One row of `width` four-byte B, G, R, X pixels as three-byte B, G, R ones. Two pixels at a time
// as one 64-bit word, six bytes out: measured four times as fast as taking bytes one by one or four
// pixels as 32-bit words, and saves of large frames are mostly this.
void packRow(const std::uint8_t* in, std::uint8_t* out, int width)
{
    static_assert(std::endian::native == std::endian::little,
                  "the packing reads pixels as little-endian words");
    int x = 0;
    for (; x + 2 <= width; x += 2, in += 8, out += 6) {
        std::uint64_t twoPixels;
        std::memcpy(&twoPixels, in, sizeof twoPixels);
        // Little-endian: B G R X B G R X becomes B G R B G R; the X bytes drop out.
        const std::uint64_t packed = (twoPixels & 0xFFFFFFull) | ((twoPixels >> 8) & 0xFFFFFF000000ull);
        std::memcpy(out, &packed, 6);
    }
    if (x < width) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

}  // namespace

std::size_t BmpFileWriter::rowBytes(int width)
{
    return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}

std::array<std::uint8_t, BmpFileWriter::kHeaderBytes> BmpFileWriter::headersFor(const PackedBgrFrame& frame)
{
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) {
        throw CaptureError("There is no picture to save");
    }
    if ((frame.bytesPerPixel != 3 && frame.bytesPerPixel != 4) ||
        frame.strideBytes < frame.width * frame.bytesPerPixel) {
        throw CaptureError("The picture's layout is not supported");
    }
    const std::size_t imageBytes = rowBytes(frame.width) * static_cast<std::size_t>(frame.height);
    if (imageBytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) {
        throw CaptureError("The picture is too large for a bitmap file");
    }
    std::array<std::uint8_t, kHeaderBytes> headers{};
    std::uint8_t* header = headers.data();
    header[0] = 'B';
    header[1] = 'M';
    putLittleEndian32(header + 2, static_cast<std::uint32_t>(kHeaderBytes + imageBytes));
    putLittleEndian32(header + 6, 0);                                          // reserved
    putLittleEndian32(header + 10, static_cast<std::uint32_t>(kHeaderBytes));  // offset of the pixels
    std::uint8_t* info = header + kFileHeaderBytes;
    putLittleEndian32(info + 0, static_cast<std::uint32_t>(kInfoHeaderBytes));
    putLittleEndian32(info + 4, static_cast<std::uint32_t>(frame.width));
    putLittleEndian32(info + 8, static_cast<std::uint32_t>(frame.height));  // positive: bottom row first
    putLittleEndian16(info + 12, 1);                                        // planes
    putLittleEndian16(info + 14, 24);                                       // bits per pixel
    putLittleEndian32(info + 16, 0);                                        // BI_RGB, uncompressed
    putLittleEndian32(info + 20, static_cast<std::uint32_t>(imageBytes));
    // Resolution, palette size and important colours stay 0: none given.
    return headers;
}

void BmpFileWriter::checkWritable(const PackedBgrFrame& frame)
{
    headersFor(frame);
}

std::vector<std::uint8_t> BmpFileWriter::packedRows(const PackedBgrFrame& frame)
{
    const std::size_t padded = rowBytes(frame.width);
    const std::size_t pixelBytes = static_cast<std::size_t>(frame.width) * 3;
    std::vector<std::uint8_t> rows(padded * static_cast<std::size_t>(frame.height));
    std::uint8_t* out = rows.data();
    for (int y = 0; y < frame.height; ++y, out += padded) {
        const std::uint8_t* in = frame.pixels + static_cast<std::size_t>(y) * frame.strideBytes;
        std::memset(out + pixelBytes, 0, padded - pixelBytes);
        if (frame.bytesPerPixel == 3) {
            std::memcpy(out, in, pixelBytes);
        } else {
            packRow(in, out, frame.width);
        }
    }
    return rows;
}

std::vector<std::uint8_t> BmpFileWriter::encode(const PackedBgrFrame& frame)
{
    const auto headers = headersFor(frame);
    const std::vector<std::uint8_t> rows = packedRows(frame);
    const std::size_t padded = rowBytes(frame.width);
    std::vector<std::uint8_t> file(headers.begin(), headers.end());
    file.reserve(kHeaderBytes + rows.size());
    for (int y = frame.height - 1; y >= 0; --y) {
        const auto row = rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * padded);
        file.insert(file.end(), row, row + static_cast<std::ptrdiff_t>(padded));
    }
    return file;
}

void BmpFileWriter::write(const std::string& path, const PackedBgrFrame& frame)
{
    auto headers = headersFor(frame);
    if (frame.bytesPerPixel != 3) {
        // Packed a few rows at a time, bottom row first, each chunk written as it is filled.
        const std::size_t padded = rowBytes(frame.width);
        std::vector<std::uint8_t> chunk(
            padded * static_cast<std::size_t>(std::min(frame.height, kRowsPerChunk)), 0);
        AtomicFileWriter file(path);
        file.write(headers.data(), headers.size());
        int rowsInChunk = 0;
        for (int y = frame.height - 1; y >= 0; --y) {
            packRow(frame.pixels + static_cast<std::size_t>(y) * frame.strideBytes,
                    chunk.data() + static_cast<std::size_t>(rowsInChunk) * padded, frame.width);
            if (++rowsInChunk == kRowsPerChunk || y == 0) {
                file.write(chunk.data(), static_cast<std::size_t>(rowsInChunk) * padded);
                rowsInChunk = 0;
            }
        }
        file.commit();
        return;
    }
    // The file is the headers and then the picture's rows from the bottom up, each followed by
    // its padding: written as one list of pieces, the rows taken from where they lie.
    const std::size_t pixelBytes = static_cast<std::size_t>(frame.width) * 3;
    const std::size_t paddingBytes = rowBytes(frame.width) - pixelBytes;
    std::vector<iovec> pieces;
    pieces.reserve(1 + static_cast<std::size_t>(frame.height) * (paddingBytes > 0 ? 2 : 1));
    pieces.push_back({headers.data(), headers.size()});
    for (int y = frame.height - 1; y >= 0; --y) {
        // writev only reads the pieces; its interface is not const-correct.
        pieces.push_back(
            {const_cast<std::uint8_t*>(frame.pixels) + static_cast<std::size_t>(y) * frame.strideBytes,
             pixelBytes});
        if (paddingBytes > 0) {
            pieces.push_back({const_cast<std::uint8_t*>(kRowPadding), paddingBytes});
        }
    }
    AtomicFileWriter file(path);
    file.write(pieces);
    file.commit();
}

}  // namespace quintarn

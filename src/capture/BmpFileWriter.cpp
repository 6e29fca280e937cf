#include "capture/BmpFileWriter.h"

#include "base/posix/AtomicFileWriter.h"
#include "capture/CaptureError.h"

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
            for (int x = 0; x < frame.width; ++x) {
                out[3 * x + 0] = in[4 * x + 0];
                out[3 * x + 1] = in[4 * x + 1];
                out[3 * x + 2] = in[4 * x + 2];
            }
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
        const std::vector<std::uint8_t> rows = packedRows(frame);
        write(path, {rows.data(), frame.width, frame.height, static_cast<int>(rowBytes(frame.width)), 3});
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

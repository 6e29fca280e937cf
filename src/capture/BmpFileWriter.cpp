#include "capture/BmpFileWriter.h"

#include "capture/AtomicFileWriter.h"
#include "capture/CaptureError.h"

#include <cstring>
#include <limits>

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

}  // namespace

std::size_t BmpFileWriter::rowBytes(int width)
{
    return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}

std::vector<std::uint8_t> BmpFileWriter::encode(const PackedBgrFrame& frame)
{
    std::vector<std::uint8_t> file;
    encodeInto(frame, file);
    return file;
}

void BmpFileWriter::encodeInto(const PackedBgrFrame& frame, std::vector<std::uint8_t>& file)
{
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) {
        throw CaptureError("There is no picture to save");
    }
    if ((frame.bytesPerPixel != 3 && frame.bytesPerPixel != 4) ||
        frame.strideBytes < frame.width * frame.bytesPerPixel) {
        throw CaptureError("The picture's layout is not supported");
    }
    const std::size_t padded = rowBytes(frame.width);
    const std::size_t imageBytes = padded * static_cast<std::size_t>(frame.height);
    if (imageBytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) {
        throw CaptureError("The picture is too large for a bitmap file");
    }
    file.resize(kHeaderBytes + imageBytes);
    std::uint8_t* header = file.data();
    header[0] = 'B';
    header[1] = 'M';
    putLittleEndian32(header + 2, static_cast<std::uint32_t>(file.size()));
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
    // Resolution, palette size and important colours: none given.
    for (std::size_t at = 24; at < kInfoHeaderBytes; at += 4) {
        putLittleEndian32(info + at, 0);
    }

    const std::size_t pixelBytes = static_cast<std::size_t>(frame.width) * 3;
    std::uint8_t* out = file.data() + kHeaderBytes;
    for (int y = frame.height - 1; y >= 0; --y, out += padded) {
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
}

void BmpFileWriter::writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& fileBytes)
{
    AtomicFileWriter file(path);
    file.write(fileBytes.data(), fileBytes.size());
    file.commit();
}

void BmpFileWriter::write(const std::string& path, const PackedBgrFrame& frame)
{
    writeFileAtomically(path, encode(frame));
}

}  // namespace quintarn

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The layout of a Windows bitmap file (BMP), as the time-lapse program writes its frames, Reelkiln
// reads them and the art build writes the skin: a 14-byte file header ("BM", the file's size, where
// the pixels start), a 40-byte info header (BITMAPINFOHEADER: size, bits per pixel, compression,
// resolution), then the rows, each padded to a multiple of 4 bytes, bottom row first when the
// height is positive. Every number is little-endian, whatever the host. Header only and plain C++:
// the art build, which links nothing of ours, uses it too.
namespace quintarn::bmp {

inline constexpr std::size_t kFileHeaderBytes = 14;
inline constexpr std::size_t kInfoHeaderBytes = 40;  // BITMAPINFOHEADER; later versions are longer
inline constexpr std::size_t kCoreHeaderBytes = 12;  // the old OS/2 header, with 16-bit sizes
inline constexpr std::size_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;
inline constexpr std::size_t kColourMaskBytes = 12;  // BI_BITFIELDS' red, green and blue masks

// Where each field lies, in bytes from the start of the file.
namespace at {
inline constexpr std::size_t kSignature = 0;     // 'B', 'M'
inline constexpr std::size_t kFileBytes = 2;     // uint32
inline constexpr std::size_t kReserved = 6;      // uint32
inline constexpr std::size_t kPixelOffset = 10;  // uint32
// The info header.
inline constexpr std::size_t kInfoBytes = 14;         // uint32: which header this is, by its size
inline constexpr std::size_t kWidth = 18;             // int32
inline constexpr std::size_t kHeight = 22;            // int32: negative for rows top row first
inline constexpr std::size_t kPlanes = 26;            // uint16
inline constexpr std::size_t kBitsPerPixel = 28;      // uint16
inline constexpr std::size_t kCompression = 30;       // uint32
inline constexpr std::size_t kImageBytes = 34;        // uint32
inline constexpr std::size_t kXPixelsPerMetre = 38;   // int32
inline constexpr std::size_t kYPixelsPerMetre = 42;   // int32
inline constexpr std::size_t kColoursUsed = 46;       // uint32
inline constexpr std::size_t kImportantColours = 50;  // uint32
// The red, green and blue masks (uint32 each) of BI_BITFIELDS, right after a 40-byte info header
// and at the same place inside longer ones.
inline constexpr std::size_t kColourMasks = kHeaderBytes;
// The old OS/2 header in its place: 16-bit sizes.
inline constexpr std::size_t kCoreWidth = 18;         // uint16
inline constexpr std::size_t kCoreHeight = 20;        // uint16
inline constexpr std::size_t kCoreBitsPerPixel = 24;  // uint16
}  // namespace at

// The info header's compression.
inline constexpr std::uint32_t kCompressionNone = 0;  // BI_RGB
inline constexpr std::uint32_t kCompressionRle8 = 1;
inline constexpr std::uint32_t kCompressionRle4 = 2;
inline constexpr std::uint32_t kCompressionBitfields = 3;  // uncompressed, with colour masks
inline constexpr std::uint32_t kCompressionJpeg = 4;
inline constexpr std::uint32_t kCompressionPng = 5;
inline constexpr std::uint32_t kCompressionAlphaBitfields = 6;

// Bytes of one row `width` pixels wide at `bitsPerPixel`, padded to a multiple of 4 bytes.
constexpr std::uint64_t rowStrideBytes(std::uint64_t width, unsigned bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Whether `bytes` start as a bitmap file does, with "BM".
constexpr bool startsWithSignature(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 2 && bytes[at::kSignature] == 'B' && bytes[at::kSignature + 1] == 'M';
}

// Little-endian numbers at byte `offset` of `bytes`, which must hold them.
constexpr std::uint16_t readUint16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
constexpr std::uint32_t readUint32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}
constexpr std::int32_t readInt32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(readUint32(bytes, offset));
}
constexpr void writeUint16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
constexpr void writeUint32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The fields of the file header and a 40-byte info header.
struct Header {
    std::uint32_t fileBytes = 0;
    std::uint32_t pixelOffset = kHeaderBytes;
    std::uint32_t infoBytes = kInfoHeaderBytes;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: bottom row first
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = kCompressionNone;
    std::uint32_t imageBytes = 0;  // the rows' bytes, padding included
    std::int32_t xPixelsPerMetre = 0;
    std::int32_t yPixelsPerMetre = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t importantColours = 0;
    bool operator==(const Header&) const = default;
};

// The header of an uncompressed 24-bit bitmap `width` x `height` pixels, rows bottom row first
// right after the headers, with no resolution. The caller keeps the file within 4 GiB.
constexpr Header bottomUp24(std::int32_t width, std::int32_t height)
{
    Header header;
    header.width = width;
    header.height = height;
    header.imageBytes = static_cast<std::uint32_t>(rowStrideBytes(static_cast<std::uint64_t>(width), 24) *
                                                   static_cast<std::uint64_t>(height));
    header.fileBytes = static_cast<std::uint32_t>(kHeaderBytes) + header.imageBytes;
    return header;
}

// The header's bytes, as they start the file.
constexpr std::array<std::uint8_t, kHeaderBytes> encodeHeader(const Header& header)
{
    std::array<std::uint8_t, kHeaderBytes> bytes{};
    bytes[at::kSignature] = 'B';
    bytes[at::kSignature + 1] = 'M';
    writeUint32(bytes, at::kFileBytes, header.fileBytes);
    writeUint32(bytes, at::kReserved, 0);
    writeUint32(bytes, at::kPixelOffset, header.pixelOffset);
    writeUint32(bytes, at::kInfoBytes, header.infoBytes);
    writeUint32(bytes, at::kWidth, static_cast<std::uint32_t>(header.width));
    writeUint32(bytes, at::kHeight, static_cast<std::uint32_t>(header.height));
    writeUint16(bytes, at::kPlanes, header.planes);
    writeUint16(bytes, at::kBitsPerPixel, header.bitsPerPixel);
    writeUint32(bytes, at::kCompression, header.compression);
    writeUint32(bytes, at::kImageBytes, header.imageBytes);
    writeUint32(bytes, at::kXPixelsPerMetre, static_cast<std::uint32_t>(header.xPixelsPerMetre));
    writeUint32(bytes, at::kYPixelsPerMetre, static_cast<std::uint32_t>(header.yPixelsPerMetre));
    writeUint32(bytes, at::kColoursUsed, header.coloursUsed);
    writeUint32(bytes, at::kImportantColours, header.importantColours);
    return bytes;
}

// The fields of the first kHeaderBytes of `bytes`, which must hold them, read as they stand: the
// signature and whether the fields add up are the caller's to check.
constexpr Header decodeHeader(std::span<const std::uint8_t> bytes)
{
    Header header;
    header.fileBytes = readUint32(bytes, at::kFileBytes);
    header.pixelOffset = readUint32(bytes, at::kPixelOffset);
    header.infoBytes = readUint32(bytes, at::kInfoBytes);
    header.width = readInt32(bytes, at::kWidth);
    header.height = readInt32(bytes, at::kHeight);
    header.planes = readUint16(bytes, at::kPlanes);
    header.bitsPerPixel = readUint16(bytes, at::kBitsPerPixel);
    header.compression = readUint32(bytes, at::kCompression);
    header.imageBytes = readUint32(bytes, at::kImageBytes);
    header.xPixelsPerMetre = readInt32(bytes, at::kXPixelsPerMetre);
    header.yPixelsPerMetre = readInt32(bytes, at::kYPixelsPerMetre);
    header.coloursUsed = readUint32(bytes, at::kColoursUsed);
    header.importantColours = readUint32(bytes, at::kImportantColours);
    return header;
}

}  // namespace quintarn::bmp

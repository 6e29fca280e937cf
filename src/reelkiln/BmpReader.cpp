#include "reelkiln/BmpReader.h"

#include "base/PathText.h"
#include "reelkiln/BmpError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

namespace quintarn::reelkiln {

namespace {

constexpr std::size_t fileHeaderBytes = 14;
constexpr std::uint32_t coreHeaderBytes = 12;  // the old OS/2 header with 16-bit sizes
constexpr std::uint32_t infoHeaderBytes = 40;  // BITMAPINFOHEADER and its longer successors
constexpr std::uint32_t largestSensibleHeaderBytes = 4096;
constexpr std::size_t colourMaskBytes = 12;  // red, green and blue masks after a 40-byte header
// Enough of the start of a file to hold any header we read, colour masks included.
constexpr std::size_t headerProbeBytes = fileHeaderBytes + 124 + colourMaskBytes;

constexpr std::uint32_t compressionNone = 0;
constexpr std::uint32_t compressionRle8 = 1;
constexpr std::uint32_t compressionRle4 = 2;
constexpr std::uint32_t compressionBitfields = 3;
constexpr std::uint32_t compressionJpeg = 4;
constexpr std::uint32_t compressionPng = 5;
constexpr std::uint32_t compressionAlphaBitfields = 6;

std::uint16_t readUint16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t readUint32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

std::int32_t readInt32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(readUint32(bytes, offset));
}

// Where the pixels lie in a file and how they are laid out, as its header says.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    BmpPixelLayout layout = BmpPixelLayout::Bgr24;
    std::uint64_t pixelOffset = 0;
    std::uint64_t rowBytes = 0;
    std::uint64_t totalBytes = 0;  // header and pixels: what the file must hold at least
};

[[noreturn]] void throwTruncated(std::uint64_t fileBytes, std::uint64_t neededBytes)
{
    throw BmpError("the file is truncated: it has " + std::to_string(fileBytes) + " bytes, but needs " +
                   std::to_string(neededBytes));
}

void requireHeaderBytes(std::span<const std::uint8_t> header, std::uint64_t fileBytes,
                        std::size_t neededBytes)
{
    if (header.size() < neededBytes) {
        throwTruncated(fileBytes, neededBytes);
    }
}

std::string describeCompression(std::uint32_t compression)
{
    switch (compression) {
    case compressionRle8:
    case compressionRle4:
        return "unsupported BMP: run-length compressed (Reelkiln reads uncompressed bitmaps)";
    case compressionJpeg:
        return "unsupported BMP: it holds a JPEG picture (Reelkiln reads uncompressed bitmaps)";
    case compressionPng:
        return "unsupported BMP: it holds a PNG picture (Reelkiln reads uncompressed bitmaps)";
    default:
        return "corrupt BMP header: unknown compression " + std::to_string(compression);
    }
}

// Parses the headers at the start of a file of `fileBytes` bytes. `header` holds at least the
// first headerProbeBytes of it, or the whole file when it is shorter.
BmpLayout parseLayout(std::span<const std::uint8_t> header, std::uint64_t fileBytes)
{
    if (header.size() < 2 || header[0] != 'B' || header[1] != 'M') {
        throw BmpError("not a BMP file (it does not start with \"BM\")");
    }
    requireHeaderBytes(header, fileBytes, fileHeaderBytes + 4);
    const std::uint32_t pixelOffset = readUint32(header, 10);
    const std::uint32_t headerBytes = readUint32(header, fileHeaderBytes);

    std::int64_t width = 0;
    std::int64_t signedHeight = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = compressionNone;
    std::uint64_t endOfHeaders = fileHeaderBytes + headerBytes;
    if (headerBytes == coreHeaderBytes) {
        requireHeaderBytes(header, fileBytes, fileHeaderBytes + coreHeaderBytes);
        width = readUint16(header, 18);
        signedHeight = readUint16(header, 20);
        bitsPerPixel = readUint16(header, 24);
    } else if (headerBytes >= infoHeaderBytes && headerBytes <= largestSensibleHeaderBytes) {
        requireHeaderBytes(header, fileBytes, fileHeaderBytes + infoHeaderBytes);
        width = readInt32(header, 18);
        signedHeight = readInt32(header, 22);
        bitsPerPixel = readUint16(header, 28);
        compression = readUint32(header, 30);
    } else {
        throw BmpError("corrupt BMP header: header size " + std::to_string(headerBytes));
    }

    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        throw BmpError("unsupported BMP: " + std::to_string(bitsPerPixel) +
                       " bits per pixel (Reelkiln reads 24- and 32-bit bitmaps)");
    }
    BmpLayout result;
    result.layout = bitsPerPixel == 24 ? BmpPixelLayout::Bgr24 : BmpPixelLayout::Bgrx32;
    if (compression == compressionBitfields || compression == compressionAlphaBitfields) {
        if (bitsPerPixel != 32) {
            throw BmpError("corrupt BMP header: colour masks on a " + std::to_string(bitsPerPixel) +
                           "-bit bitmap");
        }
        // The masks sit right after a 40-byte header, and at the same place inside longer ones.
        const std::size_t masksAt = fileHeaderBytes + infoHeaderBytes;
        requireHeaderBytes(header, fileBytes, masksAt + colourMaskBytes);
        const bool blueGreenRedBytes = readUint32(header, masksAt) == 0x00FF0000u &&
                                       readUint32(header, masksAt + 4) == 0x0000FF00u &&
                                       readUint32(header, masksAt + 8) == 0x000000FFu;
        if (!blueGreenRedBytes) {
            throw BmpError("unsupported BMP: 32-bit pixels with unusual colour masks");
        }
        if (headerBytes == infoHeaderBytes) {
            endOfHeaders += colourMaskBytes;
        }
    } else if (compression != compressionNone) {
        throw BmpError(describeCompression(compression));
    }

    if (width <= 0 || signedHeight == 0 || signedHeight == std::numeric_limits<std::int32_t>::min()) {
        throw BmpError("corrupt BMP header: " + std::to_string(width) + " x " + std::to_string(signedHeight) +
                       " pixels");
    }
    const std::int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    if (width > BmpReader::maximumSideLength || height > BmpReader::maximumSideLength) {
        throw BmpError("too large: " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels (at most " + std::to_string(BmpReader::maximumSideLength) + " on a side)");
    }
    if (pixelOffset < endOfHeaders) {
        throw BmpError("corrupt BMP header: the pixels would start at byte " + std::to_string(pixelOffset) +
                       ", inside the header");
    }

    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    result.topDown = signedHeight < 0;
    result.pixelOffset = pixelOffset;
    // Every row is padded to a whole number of 4-byte words.
    result.rowBytes = (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
    result.totalBytes = result.pixelOffset + result.rowBytes * static_cast<std::uint64_t>(height);
    if (fileBytes < result.totalBytes) {
        throwTruncated(fileBytes, result.totalBytes);
    }
    return result;
}

BmpImage viewPixels(std::span<const std::uint8_t> file, const BmpLayout& layout)
{
    BmpImage image;
    image.width = layout.width;
    image.height = layout.height;
    image.layout = layout.layout;
    const std::uint8_t* pixels = file.data() + layout.pixelOffset;
    if (layout.topDown) {
        image.topRow = pixels;
        image.rowStrideBytes = static_cast<std::ptrdiff_t>(layout.rowBytes);
    } else {
        image.topRow = pixels + layout.rowBytes * static_cast<std::uint64_t>(layout.height - 1);
        image.rowStrideBytes = -static_cast<std::ptrdiff_t>(layout.rowBytes);
    }
    return image;
}

// Reads up to `count` bytes from where the stream stands; returns how many it got before the end
// of the file.
std::size_t readUpTo(std::ifstream& file, std::uint8_t* into, std::size_t count)
{
    errno = 0;
    file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    if (file.bad()) {
        throw BmpError("cannot read: " + std::generic_category().message(errno != 0 ? errno : EIO));
    }
    return static_cast<std::size_t>(file.gcount());
}

BmpImage readFile(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        throw BmpError("cannot open: " + error.message());
    }
    // Checked before opening: opening a pipe or a device under a frame's name could wait forever.
    if (!std::filesystem::is_regular_file(status)) {
        throw BmpError("not a regular file");
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw BmpError("cannot open: " + std::generic_category().message(errno != 0 ? errno : EIO));
    }
    const auto fileBytes = static_cast<std::uint64_t>(std::filesystem::file_size(path, error));
    if (error) {
        throw BmpError("cannot read: " + error.message());
    }

    std::uint8_t probe[headerProbeBytes];
    const std::size_t probed = readUpTo(file, probe, sizeof probe);
    const BmpLayout layout = parseLayout(std::span<const std::uint8_t>(probe, probed), fileBytes);

    // Only the bytes the header accounts for are read: a huge file with a small header costs
    // no more than its pixels.
    if (buffer.size() < layout.totalBytes) {
        buffer.resize(layout.totalBytes);
    }
    std::memcpy(buffer.data(), probe, std::min<std::size_t>(probed, layout.totalBytes));
    std::size_t got = std::min<std::size_t>(probed, layout.totalBytes);
    if (got < layout.totalBytes) {
        got += readUpTo(file, buffer.data() + got, layout.totalBytes - got);
    }
    if (got < layout.totalBytes) {
        throwTruncated(got, layout.totalBytes);  // the file shrank while we read it
    }
    return viewPixels(std::span<const std::uint8_t>(buffer.data(), layout.totalBytes), layout);
}

}  // namespace

BmpImage BmpReader::parse(std::span<const std::uint8_t> file)
{
    const BmpLayout layout = parseLayout(file.first(std::min(file.size(), headerProbeBytes)), file.size());
    return viewPixels(file, layout);
}

BmpImage BmpReader::read(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer)
{
    try {
        return readFile(path, buffer);
    } catch (const BmpError& error) {
        throw BmpError(utf8FromPath(path.filename()) + ": " + error.what());
    }
}

}  // namespace quintarn::reelkiln

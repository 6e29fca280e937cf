#include "reelkiln/BmpReader.h"

#include "base/BmpLayout.h"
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

constexpr std::uint32_t largestSensibleHeaderBytes = 4096;
// Enough of the start of a file to hold any header we read, colour masks included.
constexpr std::size_t headerProbeBytes = bmp::kFileHeaderBytes + 124 + bmp::kColourMaskBytes;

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
    case bmp::kCompressionRle8:
    case bmp::kCompressionRle4:
        return "unsupported BMP: run-length compressed (Reelkiln reads uncompressed bitmaps)";
    case bmp::kCompressionJpeg:
        return "unsupported BMP: it holds a JPEG picture (Reelkiln reads uncompressed bitmaps)";
    case bmp::kCompressionPng:
        return "unsupported BMP: it holds a PNG picture (Reelkiln reads uncompressed bitmaps)";
    default:
        return "corrupt BMP header: unknown compression " + std::to_string(compression);
    }
}

// Parses the headers at the start of a file of `fileBytes` bytes. `header` holds at least the
// first headerProbeBytes of it, or the whole file when it is shorter.
BmpLayout parseLayout(std::span<const std::uint8_t> header, std::uint64_t fileBytes)
{
    if (!bmp::startsWithSignature(header)) {
        throw BmpError("not a BMP file (it does not start with \"BM\")");
    }
    requireHeaderBytes(header, fileBytes, bmp::kFileHeaderBytes + 4);
    const std::uint32_t pixelOffset = bmp::readUint32(header, bmp::at::kPixelOffset);
    const std::uint32_t headerBytes = bmp::readUint32(header, bmp::at::kInfoBytes);

    std::int64_t width = 0;
    std::int64_t signedHeight = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = bmp::kCompressionNone;
    std::uint64_t endOfHeaders = bmp::kFileHeaderBytes + headerBytes;
    if (headerBytes == bmp::kCoreHeaderBytes) {
        requireHeaderBytes(header, fileBytes, bmp::kFileHeaderBytes + bmp::kCoreHeaderBytes);
        width = bmp::readUint16(header, bmp::at::kCoreWidth);
        signedHeight = bmp::readUint16(header, bmp::at::kCoreHeight);
        bitsPerPixel = bmp::readUint16(header, bmp::at::kCoreBitsPerPixel);
    } else if (headerBytes >= bmp::kInfoHeaderBytes && headerBytes <= largestSensibleHeaderBytes) {
        requireHeaderBytes(header, fileBytes, bmp::kHeaderBytes);
        const bmp::Header fields = bmp::decodeHeader(header);
        width = fields.width;
        signedHeight = fields.height;
        bitsPerPixel = fields.bitsPerPixel;
        compression = fields.compression;
    } else {
        throw BmpError("corrupt BMP header: header size " + std::to_string(headerBytes));
    }

    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        throw BmpError("unsupported BMP: " + std::to_string(bitsPerPixel) +
                       " bits per pixel (Reelkiln reads 24- and 32-bit bitmaps)");
    }
    BmpLayout result;
    result.layout = bitsPerPixel == 24 ? BmpPixelLayout::Bgr24 : BmpPixelLayout::Bgrx32;
    if (compression == bmp::kCompressionBitfields || compression == bmp::kCompressionAlphaBitfields) {
        if (bitsPerPixel != 32) {
            throw BmpError("corrupt BMP header: colour masks on a " + std::to_string(bitsPerPixel) +
                           "-bit bitmap");
        }
        const std::size_t masksAt = bmp::at::kColourMasks;
        requireHeaderBytes(header, fileBytes, masksAt + bmp::kColourMaskBytes);
        const bool blueGreenRedBytes = bmp::readUint32(header, masksAt) == 0x00FF0000u &&
                                       bmp::readUint32(header, masksAt + 4) == 0x0000FF00u &&
                                       bmp::readUint32(header, masksAt + 8) == 0x000000FFu;
        if (!blueGreenRedBytes) {
            throw BmpError("unsupported BMP: 32-bit pixels with unusual colour masks");
        }
        if (headerBytes == bmp::kInfoHeaderBytes) {
            endOfHeaders += bmp::kColourMaskBytes;
        }
    } else if (compression != bmp::kCompressionNone) {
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
    if (pixelOffset >= fileBytes) {
        throw BmpError("corrupt BMP header: the pixels would start at byte " + std::to_string(pixelOffset) +
                       ", past the end of the file (" + std::to_string(fileBytes) + " bytes)");
    }

    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    result.topDown = signedHeight < 0;
    result.pixelOffset = pixelOffset;
    // Every row is padded to a whole number of 4-byte words.
    result.rowBytes = bmp::rowStrideBytes(static_cast<std::uint64_t>(width), bitsPerPixel);
    result.totalBytes = result.pixelOffset + result.rowBytes * static_cast<std::uint64_t>(height);
    if (fileBytes < result.totalBytes) {
        throwTruncated(fileBytes, result.totalBytes);
    }
    return result;
}

// `pixels`: the first of the rows as the file stores them, rowBytes x height bytes.
BmpImage viewPixels(const std::uint8_t* pixels, const BmpLayout& layout)
{
    BmpImage image;
    image.width = layout.width;
    image.height = layout.height;
    image.layout = layout.layout;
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

    // Only the pixel rows are read, from where the header says they start: a frame costs the
    // memory of its own declared size (at most maximumSideLength on a side), whatever lies between
    // its header and its pixels (a pixel offset far into a sparse file) and after them.
    const std::uint64_t pixelBytes = layout.totalBytes - layout.pixelOffset;
    if (buffer.size() < pixelBytes) {
        buffer.resize(pixelBytes);
    }
    std::uint64_t got = 0;
    if (layout.pixelOffset < probed) {
        got = std::min<std::uint64_t>(probed - layout.pixelOffset, pixelBytes);
        std::memcpy(buffer.data(), probe + layout.pixelOffset, got);
    }
    if (got < pixelBytes) {
        file.clear();
        file.seekg(static_cast<std::streamoff>(layout.pixelOffset + got));
        if (!file) {
            throw BmpError("cannot read: cannot reach byte " + std::to_string(layout.pixelOffset + got));
        }
        got += readUpTo(file, buffer.data() + got, pixelBytes - got);
    }
    if (got < pixelBytes) {
        throwTruncated(layout.pixelOffset + got, layout.totalBytes);  // the file shrank while we read it
    }
    return viewPixels(buffer.data(), layout);
}

}  // namespace

BmpImage BmpReader::parse(std::span<const std::uint8_t> file)
{
    const BmpLayout layout = parseLayout(file.first(std::min(file.size(), headerProbeBytes)), file.size());
    return viewPixels(file.data() + layout.pixelOffset, layout);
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

#include "capture/BmpFileWriter.h"

#include "base/AtomicFileWriter.h"
#include "capture/CaptureError.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace quintarn {
namespace {

// Bytes of one row of the file, padded: the pixels are three bytes each, however the frame holds them.
std::size_t rowBytes(int width)
{
    return static_cast<std::size_t>(bmp::rowStrideBytes(static_cast<std::uint64_t>(width), 24));
}

// What pads a row to a multiple of 4 bytes: at most 3 zero bytes.
constexpr std::uint8_t kRowPadding[3] = {0, 0, 0};

// Bytes of packed rows written at a time when four-byte pixels are saved: a whole 640 x 480
// picture in one write, a 1920 x 1080 one in six. The buffer is kept by the thread between saves,
// so no memory is faulted in per save.
constexpr std::size_t kChunkBytes = 1 << 20;

// One row of `width` four-byte B, G, R, X pixels as three-byte B, G, R ones. Two pixels at a time
// as one 64-bit word, six bytes out: four times as fast as taking bytes one by one. Also the tail of
// the vector packer below.
void packRowByWords(const std::uint8_t* in, std::uint8_t* out, int width)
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

#if defined(__x86_64__) || defined(__i386__)
// The same with SSSE3 byte shuffles, sixteen pixels (64 bytes in, 48 out) a round: about three
// times as fast again, so packing a 1920 x 1080 picture costs well under a millisecond. Every
// x86-64 processor of the last fifteen years has SSSE3; the others take the word packer.
__attribute__((target("ssse3"))) void packRowBySsse3(const std::uint8_t* in, std::uint8_t* out, int width)
{
    // Bytes 0-2, 4-6, 8-10, 12-14 of four pixels to the low 12 bytes; the top 4 become zero.
    const __m128i dropX = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 16 <= width; x += 16, in += 64, out += 48) {
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), dropX);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)), dropX);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32)), dropX);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 48)), dropX);
        // 12 + 4 | 8 + 8 | 4 + 12 bytes: the four 12-byte runs laid end to end in three stores.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16),
                         _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32),
                         _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    packRowByWords(in, out, width - x);
}

using RowPacker = void (*)(const std::uint8_t*, std::uint8_t*, int);
// Chosen once, as the program starts; the processor's features are read first, as they may not
// have been yet when this initializer runs.
const RowPacker packRow = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") ? packRowBySsse3 : packRowByWords;
}();
#else
const auto packRow = packRowByWords;
#endif

}  // namespace

std::array<std::uint8_t, bmp::kHeaderBytes> BmpFileWriter::headersFor(const PackedBgrFrame& frame)
{
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) {
        throw CaptureError("There is no picture to save");
    }
    if ((frame.bytesPerPixel != 3 && frame.bytesPerPixel != 4) ||
        frame.strideBytes < frame.width * frame.bytesPerPixel) {
        throw CaptureError("The picture's layout is not supported");
    }
    const std::size_t imageBytes = rowBytes(frame.width) * static_cast<std::size_t>(frame.height);
    if (imageBytes > std::numeric_limits<std::uint32_t>::max() - bmp::kHeaderBytes) {
        throw CaptureError("The picture is too large for a bitmap file");
    }
    // Positive height: bottom row first. Resolution, palette size and important colours stay 0:
    // none given.
    return bmp::encodeHeader(bmp::bottomUp24(frame.width, frame.height));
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
    file.reserve(bmp::kHeaderBytes + rows.size());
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
        const int rowsPerChunk = static_cast<int>(
            std::clamp<std::size_t>(kChunkBytes / padded, 1, static_cast<std::size_t>(frame.height)));
        // Kept, not cleared: packing fills every pixel byte and the padding is zeroed row by row.
        thread_local std::vector<std::uint8_t> chunk;
        chunk.resize(std::max(chunk.size(), padded * static_cast<std::size_t>(rowsPerChunk)));
        const std::size_t pixelBytes = static_cast<std::size_t>(frame.width) * 3;
        AtomicFileWriter file(path);
        file.write(headers.data(), headers.size());
        int rowsInChunk = 0;
        for (int y = frame.height - 1; y >= 0; --y) {
            std::uint8_t* row = chunk.data() + static_cast<std::size_t>(rowsInChunk) * padded;
            packRow(frame.pixels + static_cast<std::size_t>(y) * frame.strideBytes, row, frame.width);
            std::memset(row + pixelBytes, 0, padded - pixelBytes);
            if (++rowsInChunk == rowsPerChunk || y == 0) {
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
    std::vector<FilePiece> pieces;
    pieces.reserve(1 + static_cast<std::size_t>(frame.height) * (paddingBytes > 0 ? 2 : 1));
    pieces.push_back({headers.data(), headers.size()});
    for (int y = frame.height - 1; y >= 0; --y) {
        // The write only reads the pieces; iovec, which they mirror, is not const-correct.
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

#include "FakeFrameSaver.h"

#include "base/PathText.h"
#include "capture/CaptureError.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace quintarn::testing {

namespace {

void putLittleEndian(std::vector<char>& bytes, std::uint32_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

// A 2 x 2 pixel, 24-bit, bottom-up BMP whose colour changes with `shade`, so that the files of
// two saves differ.
std::vector<char> tinyBitmap(int shade)
{
    constexpr std::uint32_t kWidthPixels = 2;
    constexpr std::uint32_t kHeightPixels = 2;
    constexpr std::uint32_t kRowBytes = 8;  // 2 pixels x 3 bytes, padded to a multiple of 4
    constexpr std::uint32_t kHeadersBytes = 14 + 40;
    constexpr std::uint32_t kPixelBytes = kRowBytes * kHeightPixels;

    std::vector<char> bytes;
    bytes.push_back('B');
    bytes.push_back('M');
    putLittleEndian(bytes, kHeadersBytes + kPixelBytes, 4);
    putLittleEndian(bytes, 0, 4);  // reserved
    putLittleEndian(bytes, kHeadersBytes, 4);
    putLittleEndian(bytes, 40, 4);  // BITMAPINFOHEADER size
    putLittleEndian(bytes, kWidthPixels, 4);
    putLittleEndian(bytes, kHeightPixels, 4);
    putLittleEndian(bytes, 1, 2);   // planes
    putLittleEndian(bytes, 24, 2);  // bits per pixel
    putLittleEndian(bytes, 0, 4);   // BI_RGB
    putLittleEndian(bytes, kPixelBytes, 4);
    putLittleEndian(bytes, 2835, 4);  // 72 dpi as pixels per metre
    putLittleEndian(bytes, 2835, 4);
    putLittleEndian(bytes, 0, 4);
    putLittleEndian(bytes, 0, 4);
    const auto value = static_cast<char>(shade & 0xFF);
    for (std::uint32_t row = 0; row < kHeightPixels; ++row) {
        for (std::uint32_t column = 0; column < kWidthPixels; ++column) {
            bytes.push_back(value);                           // blue
            bytes.push_back(static_cast<char>(0x80));         // green
            bytes.push_back(static_cast<char>(255 - shade));  // red
        }
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

}  // namespace

void FakeFrameSaver::failSaveFrameCall(int callNumber, std::optional<std::string> description)
{
    failures_.push_back({nullptr, callNumber, std::move(description)});
}

void FakeFrameSaver::failSaveFrameWhen(PathPredicate predicate, std::optional<std::string> description,
                                       std::int32_t code)
{
    failures_.push_back({std::move(predicate), std::nullopt, std::move(description), code});
}

void FakeFrameSaver::save(const std::string& path, const SaveHook& inside)
{
    savedFramePaths_.push_back(path);
    const int callNumber = ++saveFrameCalls_;
    if (inside) {
        // A copy: the hook may replace or remove itself.
        const SaveHook hook = inside;
        hook(path);
    }
    for (const auto& failure : failures_) {
        const bool byNumber = failure.callNumber.has_value() && *failure.callNumber == callNumber;
        const bool byPath = failure.matches && failure.matches(path);
        if (byNumber || byPath) {
            throw CaptureError(failure.description.value_or("Cannot write " + path + ": Input/output error"),
                               failure.code);
        }
    }
    if (writeFiles_) {
        writeFileOrThrow(path, tinyBitmap(callNumber));
    }
}

void FakeFrameSaver::writeFileOrThrow(const std::string& path, const std::vector<char>& bytes)
{
    errno = 0;
    std::ofstream out(pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    if (!out) {
        const int cause = errno != 0 ? errno : EIO;
        throw CaptureError("Cannot write " + path + ": " + std::strerror(cause), cause);
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        const int cause = errno != 0 ? errno : EIO;
        throw CaptureError("Cannot write " + path + ": " + std::strerror(cause), cause);
    }
}

}  // namespace quintarn::testing

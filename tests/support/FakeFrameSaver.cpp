/*
 * Stands in for the frame saver: each save is recorded and numbered, runs an optional hook, then
 * checks the registered failures in order and throws at the first that applies, whether it names
 * the call number or matches the path. A save that does not fail writes a small bitmap when
 * writing is on, coloured by its call number so that two saves differ.
 */
#include "FakeFrameSaver.h"

#include "base/BmpLayout.h"
#include "base/PathText.h"
#include "capture/CaptureError.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace quintarn::testing {

namespace {

// A 2 x 2 pixel, 24-bit, bottom-up BMP whose colour changes with `shade`, so that the files of
// two saves differ.
std::vector<char> tinyBitmap(int shade)
{
    constexpr int kWidthPixels = 2;
    constexpr int kHeightPixels = 2;
    constexpr std::int32_t kPixelsPerMetreAt72Dpi = 2835;
    bmp::Header header = bmp::bottomUp24(kWidthPixels, kHeightPixels);
    header.xPixelsPerMetre = kPixelsPerMetreAt72Dpi;
    header.yPixelsPerMetre = kPixelsPerMetreAt72Dpi;
    const auto headerBytes = bmp::encodeHeader(header);
    std::vector<char> bytes(headerBytes.begin(), headerBytes.end());
    // Only the low byte of the call number counts: call 3 gives blue 3 and red 252, and call 259
    // gives the same bytes again.
    const auto value = static_cast<char>(shade & 0xFF);
    // Three bytes per pixel make six per row; the rest of the row stride is zero padding.
    const std::size_t paddingBytes = bmp::rowStrideBytes(kWidthPixels, 24) - 3 * kWidthPixels;
    for (int row = 0; row < kHeightPixels; ++row) {
        for (int column = 0; column < kWidthPixels; ++column) {
            bytes.push_back(value);                           // blue
            bytes.push_back(static_cast<char>(0x80));         // green
            bytes.push_back(static_cast<char>(255 - shade));  // red
        }
        bytes.insert(bytes.end(), paddingBytes, 0);
    }
    return bytes;
}

}  // namespace

void FakeFrameSaver::failSaveFrameCall(int callNumber, std::optional<std::string> description)
{
    failures_.push_back({nullptr, callNumber, std::move(description)});
}

void FakeFrameSaver::failSaveFrameWhen(PathPredicate predicate, std::optional<std::string> description)
{
    failures_.push_back({std::move(predicate), std::nullopt, std::move(description)});
}

void FakeFrameSaver::save(const std::string& path, const SaveHook& inside)
{
    savedFramePaths_.push_back(path);
    // Counted before the hook runs, so a save begun inside the hook takes the next number.
    const int callNumber = ++saveFrameCalls_;
    if (inside) {
        // A copy: the hook may replace or remove itself.
        const SaveHook hook = inside;
        // If the hook throws, the failure check and the write are skipped, but the save stays
        // recorded and counted.
        hook(path);
    }
    for (const auto& failure : failures_) {
        const bool byNumber = failure.callNumber.has_value() && *failure.callNumber == callNumber;
        const bool byPath = failure.matches && failure.matches(path);
        if (byNumber || byPath) {
            throw CaptureError(failure.description.value_or("Cannot write " + path + ": Input/output error"));
        }
    }
    if (writeFiles_) {
        writeFileOrThrow(path, tinyBitmap(callNumber));
    }
}

void FakeFrameSaver::writeFileOrThrow(const std::string& path, const std::vector<char>& bytes)
{
    // Cleared so that a stale errno is not reported; a failure that sets none reports EIO.
    errno = 0;
    std::ofstream out(pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    if (!out) {
        const int cause = errno != 0 ? errno : EIO;
        throw CaptureError("Cannot write " + path + ": " + std::strerror(cause));
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        const int cause = errno != 0 ? errno : EIO;
        throw CaptureError("Cannot write " + path + ": " + std::strerror(cause));
    }
}

}  // namespace quintarn::testing

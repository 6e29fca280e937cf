/*
 * Reads a BMP file whole through fileBytes and answers what tests ask about it: its header fields,
 * whether a colour appears, one pixel's colour, how far a grid of pixels strays from a colour, and
 * which dot-named files a folder holds. headerOf accepts bytes only when they hold a full header
 * and the signature, and header24Of further requires 24 bits per pixel. Each pixel's byte offset
 * is pixelOffset plus a row times bmp::rowStrideBytes plus three bytes per pixel, checked against
 * the file's length before any read.
 */
#include "support/BmpInspection.h"

#include "base/BmpLayout.h"
#include "support/FileContents.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace quintarn::testing {

namespace {

// The header of a file's bytes when they start as a bitmap file's do.
std::optional<bmp::Header> headerOf(const std::vector<std::uint8_t>& bytes)
{
    // Checking the length first means decodeHeader only ever sees a full header.
    if (bytes.size() < bmp::kHeaderBytes || !bmp::startsWithSignature(bytes)) {
        return std::nullopt;
    }
    return bmp::decodeHeader(bytes);
}

// The header of a 24-bit bitmap file's bytes, or none.
std::optional<bmp::Header> header24Of(const std::vector<std::uint8_t>& bytes)
{
    const auto header = headerOf(bytes);
    return header && header->bitsPerPixel == 24 ? header : std::nullopt;
}

}  // namespace

BmpSummary summarizeBmp(const std::filesystem::path& path)
{
    // The byte count is kept even when the header is rejected; the other fields then keep their
    // defaults.
    const auto bytes = fileBytes(path);
    BmpSummary summary;
    summary.fileBytes = bytes.size();
    const auto header = headerOf(bytes);
    if (!header) {
        return summary;
    }
    summary.valid = true;
    summary.declaredBytes = header->fileBytes;
    summary.width = header->width;
    summary.height = header->height;
    summary.bitsPerPixel = header->bitsPerPixel;
    return summary;
}

bool bmpContainsColour(const std::filesystem::path& path, int red, int green, int blue, int tolerance)
{
    const auto bytes = fileBytes(path);
    const auto header = header24Of(bytes);
    if (!header) {
        return false;
    }
    const std::size_t rowBytes = bmp::rowStrideBytes(static_cast<std::uint64_t>(header->width), 24);
    // Rows are scanned in stored order, which does not matter since any match returns; a zero or
    // negative height scans nothing.
    for (int row = 0; row < header->height; ++row) {
        for (int x = 0; x < header->width; ++x) {
            const std::size_t at = header->pixelOffset + row * rowBytes + 3 * static_cast<std::size_t>(x);
            // Later pixels lie farther into the file, so the first one past the end ends the
            // search.
            if (at + 2 >= bytes.size()) {
                return false;
            }
            // Pixels are stored blue, green, red; the bytes promote to int, so a difference can be
            // negative before std::abs.
            if (std::abs(bytes[at + 2] - red) <= tolerance && std::abs(bytes[at + 1] - green) <= tolerance &&
                std::abs(bytes[at] - blue) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

std::array<int, 3> bmpPixel(const std::filesystem::path& path, int x, int y)
{
    const auto bytes = fileBytes(path);
    const auto header = header24Of(bytes);
    if (!header || x < 0 || y < 0 || x >= header->width || y >= header->height) {
        return {-1, -1, -1};
    }
    const std::size_t rowBytes = bmp::rowStrideBytes(static_cast<std::uint64_t>(header->width), 24);
    // Rows are stored bottom-up, so top-based y maps to stored row height - 1 - y; with height 10,
    // y 0 reads stored row 9.
    const std::size_t at = header->pixelOffset + static_cast<std::size_t>(header->height - 1 - y) * rowBytes +
                           3 * static_cast<std::size_t>(x);
    if (at + 2 >= bytes.size()) {
        return {-1, -1, -1};
    }
    return {bytes[at + 2], bytes[at + 1], bytes[at]};
}

int bmpFarthestFrom(const std::filesystem::path& path, const std::array<int, 3>& colour)
{
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    if (bytes.size() < bmp::kHeaderBytes) {
        // 256 is more than any channel can differ (at most 255), so a bad file reads as worse than
        // any real result.
        return 256;
    }
    // Read whatever the signature says: only the size, the pixels' place and their depth matter.
    const bmp::Header header = bmp::decodeHeader(bytes);
    if (header.bitsPerPixel != 24) {
        return 256;
    }
    const int width = header.width;
    // std::abs lets a negative height be sampled too; y counts stored rows here, not rows from the
    // top.
    const int height = std::abs(header.height);
    const std::size_t rowBytes = bmp::rowStrideBytes(static_cast<std::uint64_t>(width), 24);
    int farthest = 0;
    // The grid starts at 4 and steps by 8, so a width of 20 samples x = 4 and 12.
    for (int y = 4; y < height; y += 8) {
        for (int x = 4; x < width; x += 8) {
            const std::size_t at = static_cast<std::size_t>(header.pixelOffset) +
                                   static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * 3;
            // Equivalent to the at + 2 >= size checks above: the pixel's three bytes must all lie
            // in the file.
            if (at + 3 > bytes.size()) {
                return 256;
            }
            // Stored blue, green, red.
            for (int c = 0; c < 3; ++c) {
                farthest = std::max(farthest, std::abs(bytes[at + 2 - static_cast<std::size_t>(c)] -
                                                       colour[static_cast<std::size_t>(c)]));
            }
        }
    }
    return farthest;
}

std::vector<std::string> hiddenFilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // Lists only the folder's direct entries; this std::filesystem iterator throws when the folder
    // cannot be opened.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] == '.') {
            names.push_back(name);
        }
    }
    return names;
}

}  // namespace quintarn::testing

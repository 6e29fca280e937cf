#include "support/BmpInspection.h"

#include "support/FileContents.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace quintarn::testing {

BmpSummary summarizeBmp(const std::filesystem::path& path)
{
    const auto bytes = fileBytes(path);
    BmpSummary summary;
    summary.fileBytes = bytes.size();
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        return summary;
    }
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                          (static_cast<std::uint32_t>(bytes[at + 3]) << 24));
    };
    summary.valid = true;
    summary.declaredBytes = u32(2);
    summary.width = static_cast<std::int32_t>(u32(18));
    summary.height = static_cast<std::int32_t>(u32(22));
    summary.bitsPerPixel = bytes[28] | (bytes[29] << 8);
    return summary;
}

bool bmpContainsColour(const std::filesystem::path& path, int red, int green, int blue, int tolerance)
{
    const auto bytes = fileBytes(path);
    const BmpSummary summary = summarizeBmp(path);
    if (!summary.valid || summary.bitsPerPixel != 24) {
        return false;
    }
    const std::size_t rowBytes = (static_cast<std::size_t>(summary.width) * 3 + 3) / 4 * 4;
    for (int row = 0; row < summary.height; ++row) {
        for (int x = 0; x < summary.width; ++x) {
            const std::size_t at = 54 + row * rowBytes + 3 * static_cast<std::size_t>(x);
            if (at + 2 >= bytes.size()) {
                return false;
            }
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
    const BmpSummary summary = summarizeBmp(path);
    if (!summary.valid || summary.bitsPerPixel != 24 || x < 0 || y < 0 || x >= summary.width ||
        y >= summary.height) {
        return {-1, -1, -1};
    }
    const std::size_t rowBytes = (static_cast<std::size_t>(summary.width) * 3 + 3) / 4 * 4;
    const std::size_t at =
        54 + static_cast<std::size_t>(summary.height - 1 - y) * rowBytes + 3 * static_cast<std::size_t>(x);
    if (at + 2 >= bytes.size()) {
        return {-1, -1, -1};
    }
    return {bytes[at + 2], bytes[at + 1], bytes[at]};
}

int bmpFarthestFrom(const std::filesystem::path& path, const std::array<int, 3>& colour)
{
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    const auto number = [&](std::size_t at) {
        return static_cast<int>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    if (bytes.size() < 54 || number(28) % 65536 != 24) {
        return 256;
    }
    const int width = number(18);
    const int height = std::abs(number(22));
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    int farthest = 0;
    for (int y = 4; y < height; y += 8) {
        for (int x = 4; x < width; x += 8) {
            const std::size_t at = static_cast<std::size_t>(number(10)) +
                                   static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * 3;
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
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] == '.') {
            names.push_back(name);
        }
    }
    return names;
}

}  // namespace quintarn::testing

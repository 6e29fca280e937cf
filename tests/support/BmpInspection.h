#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quintarn::testing {

// The header fields of a BMP file that matter here.
struct BmpSummary {
    bool valid = false;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::size_t fileBytes = 0;
    std::size_t declaredBytes = 0;
};
BmpSummary summarizeBmp(const std::filesystem::path& path);

// Whether a 24-bit BMP file holds a pixel within `tolerance` of (red, green, blue).
bool bmpContainsColour(const std::filesystem::path& path, int red, int green, int blue, int tolerance);

// The colour of pixel (x, y), top row 0, of a 24-bit BMP file, as red, green, blue; {-1,-1,-1} when
// the file cannot be read.
std::array<int, 3> bmpPixel(const std::filesystem::path& path, int x, int y);
// How far the farthest of a grid of pixels (every 8th from (4, 4)) of a 24-bit BMP file is from
// `colour` (red, green, blue), in any channel; 256 when the file is no such BMP. Reads it once.
int bmpFarthestFrom(const std::filesystem::path& path, const std::array<int, 3>& colour);

// Files in `folder` whose names start with a dot: temporary files left behind.
std::vector<std::string> hiddenFilesIn(const std::filesystem::path& folder);

}  // namespace quintarn::testing

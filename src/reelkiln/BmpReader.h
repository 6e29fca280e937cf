#pragma once

#include "reelkiln/BmpImage.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quintarn::reelkiln {

// Reads uncompressed 24- and 32-bit bitmap files, stored bottom-up or top-down: the files the
// capture device writes. Anything else, and any file that is cut short or whose header does not
// add up, gives a BmpError with a clear reason; nothing is read outside the file's bytes.
class BmpReader {
public:
    // Longest side we accept, in pixels; also what the H.264 encoder takes.
    static constexpr int maximumSideLength = 16384;

    // Reads the file at `path` into `buffer` (grown when needed, so a caller that reuses it
    // allocates once) and returns a view of its pixels inside that buffer.
    static BmpImage read(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer);

    // Interprets a whole bitmap file held in memory. The result points into `file`.
    static BmpImage parse(std::span<const std::uint8_t> file);
};

}  // namespace quintarn::reelkiln

#pragma once

#include "base/BmpLayout.h"
#include "capture/PackedBgrFrame.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quintarn {

// Writes pictures as uncompressed 24-bit bitmap files (base/BmpLayout.h): a 14-byte file header, a
// 40-byte info header, then the rows bottom row first, each padded to a multiple of 4 bytes,
// blue-green-red.
//
// A file is never left half-written: the bytes go to a temporary file beside the final name,
// which is renamed over it only once everything is written. A failure (missing folder, no
// permission, full disk, the process's file-size limit) removes the temporary file and throws
// CaptureError("Cannot write <path>: <cause>").
class BmpFileWriter {
public:
    // Throws CaptureError when `frame` cannot be a bitmap file: no picture, an unknown layout, too large.
    static void checkWritable(const PackedBgrFrame& frame);

    // The complete file contents. Throws CaptureError as checkWritable() does.
    static std::vector<std::uint8_t> encode(const PackedBgrFrame& frame);

    // Writes `frame` to `path` as described above. Three-byte pixels go to the file straight from
    // the frame's rows (no copy of the picture is made); four-byte ones are packed first. Throws
    // CaptureError as checkWritable() does, or "Cannot write <path>: <cause>".
    static void write(const std::string& path, const PackedBgrFrame& frame);

private:
    // Checks that `frame` can be written and returns its two headers.
    static std::array<std::uint8_t, bmp::kHeaderBytes> headersFor(const PackedBgrFrame& frame);
    // `frame`'s rows as three-byte pixels in padded rows, padding zeroed.
    static std::vector<std::uint8_t> packedRows(const PackedBgrFrame& frame);
};

}  // namespace quintarn

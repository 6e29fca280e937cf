#pragma once

#include "capture/PackedBgrFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quintarn {

// Writes pictures as uncompressed 24-bit bitmap files: a 14-byte file header, a 40-byte info
// header, then the rows bottom row first, each padded to a multiple of 4 bytes, blue-green-red.
//
// A file is never left half-written: the bytes go to a temporary file beside the final name,
// which is renamed over it only once everything is written. A failure (missing folder, no
// permission, full disk, the process's file-size limit) removes the temporary file and throws
// CaptureError("Cannot write <path>: <cause>").
class BmpFileWriter {
public:
    static constexpr std::size_t kFileHeaderBytes = 14;
    static constexpr std::size_t kInfoHeaderBytes = 40;
    static constexpr std::size_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;

    // Bytes of one padded row of a 24-bit bitmap `width` pixels wide.
    static std::size_t rowBytes(int width);

    // The complete file contents. Throws CaptureError for an empty or oversized frame.
    static std::vector<std::uint8_t> encode(const PackedBgrFrame& frame);
    // The same into `file`, whose memory is reused when it is already large enough: every byte is
    // written, none is cleared twice.
    static void encodeInto(const PackedBgrFrame& frame, std::vector<std::uint8_t>& file);

    // Writes `fileBytes` (a complete file) to `path` as described above.
    static void writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& fileBytes);

    // encode() then writeFileAtomically().
    static void write(const std::string& path, const PackedBgrFrame& frame);
};

}  // namespace quintarn

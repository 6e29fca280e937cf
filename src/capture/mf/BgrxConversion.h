#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quintarn {

// A picture in a camera's raw pixel format made into 32-bit B, G, R, X rows, for the preview and
// for saves. Cameras send YUV in BT.601's video range unless their media type says otherwise
// (BT.709, full range); the conversion follows what it says. Planes follow MF's default layout:
// NV12's interleaved chroma and I420's U and V planes right after the luma rows.
class BgrxConversion {
public:
    struct Colorimetry {
        bool fullRange = false;  // 0-255 rather than 16-235
        bool bt709 = false;      // BT.709's matrix rather than BT.601's
    };

    struct Source {
        std::string pixelFormat;  // "BGRx", "BGR", "YUY2", "UYVY", "NV12", "I420"
        int width = 0;
        int height = 0;
        // The first row (the top one) and the bytes from one row to the next: negative for
        // pictures stored bottom row first, as RGB may be.
        const std::uint8_t* topRow = nullptr;
        std::ptrdiff_t pitch = 0;
        Colorimetry colorimetry;
    };

    static bool converts(const std::string& pixelFormat);
    // Bytes the source's picture needs from its top row on, for a check against its buffer.
    static std::size_t bytesNeeded(const Source& source);
    // Writes source.width x source.height pixels into `out`, rows width * 4 bytes apart, top row
    // first. Nothing happens for a format converts() refuses.
    static void convert(const Source& source, std::uint8_t* out);
};

}  // namespace quintarn

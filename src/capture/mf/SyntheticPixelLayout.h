#pragma once

#include <cstdint>
#include <string>

namespace quintarn {

// A synthetic picture, drawn as 32-bit B, G, R, X, laid out as a camera delivers it: "BGRx" as it
// is, "YUY2" (packed 4:2:2) and "NV12" (a luma plane, then interleaved chroma at half the size
// each way) in BT.601's video range, as webcams send them. Rows of the result follow
// MfVideoTypes::defaultStrideBytes.
class SyntheticPixelLayout {
public:
    static bool writes(const std::string& pixelFormat);
    // `bgrx` is `width` x `height` with rows width * 4 bytes apart; `out` holds
    // MfVideoTypes::pictureBytes of the format. False (and nothing written) for other formats.
    static bool write(const std::string& pixelFormat, const std::uint8_t* bgrx, int width, int height,
                      std::uint8_t* out);
};

}  // namespace quintarn

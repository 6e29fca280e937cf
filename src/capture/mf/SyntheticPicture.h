#pragma once

#include "capture/VideoFormat.h"

#include <cstdint>
#include <vector>

namespace quintarn {

// What a synthetic media source (SyntheticMediaSource) shows: the formats it offers and each
// picture's pixels. The source paces the pictures and puts them into the format's pixel layout;
// this only draws.
class SyntheticPicture {
public:
    virtual ~SyntheticPicture() = default;

    // The formats offered, in the order a device would list them. Their pixel formats are among
    // those SyntheticPixelLayout writes.
    virtual std::vector<VideoFormat> formats() const = 0;
    // Whether the source may start in `format`; a refusal fails the start, as a camera fails
    // whose bus cannot carry a format it lists.
    virtual bool starts(const VideoFormat& format) const
    {
        (void)format;
        return true;
    }
    // Draws picture `number` (0 for the first since the start) `width` x `height` as 32-bit
    // blue, green, red, X pixels into `rows`, `strideBytes` apart, top row first. False when the
    // source delivers nothing more (it stalled); it is not asked again until it starts afresh.
    // Called on the source's pacing thread.
    virtual bool paint(std::uint64_t number, int width, int height, std::uint8_t* rows, int strideBytes) = 0;
};

}  // namespace quintarn

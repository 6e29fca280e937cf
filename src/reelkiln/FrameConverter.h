#pragma once

#include "reelkiln/BmpImage.h"
#include "reelkiln/FfmpegPointers.h"
#include "reelkiln/VideoGeometry.h"

namespace quintarn::reelkiln {

// Turns bitmaps into the encoder's pictures: 4:2:0 YUV (BT.601, limited range) of the video's
// coded size. A bitmap of another size than the video's is scaled to it. One converter per
// thread: it keeps a scaler for the last source size and layout it saw.
class FrameConverter {
public:
    explicit FrameConverter(VideoGeometry geometry);

    // Writes `image` into `picture`, which must be a writable YUV 4:2:0 picture of the coded size.
    void convert(const BmpImage& image, AVFrame& picture);

private:
    SwsContext* scalerFor(const BmpImage& image);

    VideoGeometry geometry_;
    SwsContextPtr scaler_;
};

}  // namespace quintarn::reelkiln

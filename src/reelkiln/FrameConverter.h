#pragma once

#include "reelkiln/BmpImage.h"
#include "reelkiln/FfmpegPointers.h"
#include "reelkiln/VideoGeometry.h"

namespace quintarn::reelkiln {

// Where a frame's pixels go in the video's picture, in pixels from its top left corner.
struct PictureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PictureArea&) const = default;
};

// Turns bitmaps into the encoder's pictures: 4:2:0 YUV (BT.601, limited range) of the video's
// coded size. A bitmap of another size than the video's keeps its shape: it is scaled to fit
// inside the video's picture and the rest is black (bars above and below a wider frame, left and
// right of a narrower one). One converter per thread: it keeps a scaler for the last source size
// and layout it saw.
class FrameConverter {
public:
    explicit FrameConverter(VideoGeometry geometry);

    // Writes `image` into `picture`, which must be a writable YUV 4:2:0 picture of the coded size.
    void convert(const BmpImage& image, AVFrame& picture);

    // The area a sourceWidth x sourceHeight frame fills in the video's picture: all of it for a
    // frame of the video's shape, else the largest area of the frame's shape, centred. A part
    // area starts on an even pixel and has even sides, so its chroma samples cover it alone and
    // the bars beside it stay black.
    static PictureArea areaFor(int sourceWidth, int sourceHeight, const VideoGeometry& geometry);
    // Whether a frame of this size fills the picture (no black bars).
    static bool fillsPicture(int sourceWidth, int sourceHeight, const VideoGeometry& geometry)
    {
        return sourceWidth * static_cast<long long>(geometry.pictureHeight) ==
               sourceHeight * static_cast<long long>(geometry.pictureWidth);
    }

private:
    SwsContext* scalerFor(const BmpImage& image, const PictureArea& area);

    VideoGeometry geometry_;
    SwsContextPtr scaler_;
};

}  // namespace quintarn::reelkiln

#pragma once

namespace quintarn::reelkiln {

// The size of a video's pictures. H.264 in 4:2:0 needs even sides; a frame of odd size keeps all
// its pixels and gets one more column or row, a copy of its last one.
struct VideoGeometry {
    int pictureWidth = 0;   // the first frame's width in pixels
    int pictureHeight = 0;  // the first frame's height in pixels

    int codedWidth() const { return pictureWidth + (pictureWidth & 1); }
    int codedHeight() const { return pictureHeight + (pictureHeight & 1); }
    bool padded() const { return codedWidth() != pictureWidth || codedHeight() != pictureHeight; }
};

}  // namespace quintarn::reelkiln

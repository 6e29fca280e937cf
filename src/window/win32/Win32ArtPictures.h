#pragma once

#include "ArtFacts.h"
#include "windowparts/win32/GdiHandles.h"

namespace quintarn {

// The art as the Win32 window uses it: the 24-bit bitmaps built into the program as BITMAP
// resources (named after their file names, art/CMakeLists.txt), so no picture file is read at run
// time. A program linked without them is built wrong: each call then throws std::logic_error.
class Win32ArtPictures {
public:
    // The picture as a device-independent bitmap of its own 24-bit pixels.
    static UniqueBitmap load(art::Picture picture);
    // The program's icon (art::kIconResourceName) at the size that its file holds nearest to
    // `sidePixels` square, scaled to it when it holds none of that size; its corners transparent.
    static UniqueIcon icon(int sidePixels);
};

}  // namespace quintarn

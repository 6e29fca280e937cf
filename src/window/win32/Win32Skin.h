#pragma once

#include "ArtFacts.h"
#include "face/PixelRect.h"
#include "windowparts/win32/GdiHandles.h"

#include <array>
#include <windows.h>

namespace quintarn {

// The window's painted face on Win32: the skin, drawn unscaled at the client area's top-left
// corner (white beyond it), the field plain around a picture while one shows, and the lit faces of
// the picture buttons. Loaded once from the program's resources.
class Win32Skin {
public:
    Win32Skin();

    // Paints the face that lies at `area` (client pixels of the window) into `dc`, with the area's
    // top-left corner at `at` of the context: the window paints itself at the area's own place, a
    // transparent control its backdrop at its origin.
    void paintFace(HDC dc, const PixelRect& area, POINT at, bool pictureShows) const;
    // Paints a lit button face at the context's origin.
    void paintButtonFace(HDC dc, art::Picture face) const;

private:
    static void copyBitmap(HDC dc, HBITMAP bitmap, const RECT& from, POINT to);

    UniqueBitmap skin_;
    std::array<UniqueBitmap, std::size(art::kEveryPicture)> faces_;
    UniqueBrush field_;
};

}  // namespace quintarn

/*
 * Paints the window's skinned face from bitmaps loaded once. The constructor loads the skin, every
 * button face and a brush in the field colour. paintFace fills the area white, copies the part of
 * the skin that lies under it and, while a picture shows, paints the plain field in the field
 * colour. paintButtonFace copies one whole face. Both copy through copyBitmap, which uses a
 * temporary memory context.
 */
#include "window/win32/Win32Skin.h"

#include "window/win32/Win32ArtPictures.h"
#include "windowparts/win32/SelectedObject.h"

#include <algorithm>
#include <stdexcept>

namespace quintarn {

namespace {

bool isButtonFace(art::Picture picture)
{
    // Every picture other than Skin and Icon is a button face; their slots in faces_ stay empty.
    return picture != art::Picture::Skin && picture != art::Picture::Icon;
}

// The part of `a` that also lies in `b`; width 0 when none.
RECT overlapOf(const PixelRect& a, const PixelRect& b)
{
    // Example: a = {10, 10, 50, 50} and b = {0, 0, 40, 30} give {10, 10, 40, 30}. Rectangles that
    // do not meet collapse to width 0, which copyBitmap skips.
    RECT both = {std::max(a.left, b.left), std::max(a.top, b.top),
                 std::min(a.left + a.width, b.left + b.width), std::min(a.top + a.height, b.top + b.height)};
    if (both.right < both.left || both.bottom < both.top) {
        both.right = both.left;
        both.bottom = both.top;
    }
    return both;
}

}  // namespace

// kFieldColourRgb holds red, green and blue bytes from high to low; they are split out for RGB.
Win32Skin::Win32Skin()
    : skin_(Win32ArtPictures::load(art::Picture::Skin)),
      field_(::CreateSolidBrush(RGB((art::kFieldColourRgb >> 16) & 0xFF, (art::kFieldColourRgb >> 8) & 0xFF,
                                    art::kFieldColourRgb & 0xFF)))
{
    for (const art::Picture picture : art::kEveryPicture) {
        if (isButtonFace(picture)) {
            faces_[static_cast<std::size_t>(picture)] = Win32ArtPictures::load(picture);
        }
    }
}

void Win32Skin::paintFace(HDC dc, const PixelRect& area, POINT at, bool pictureShows) const
{
    // Turns client coordinates into context coordinates. When the window paints itself at its own
    // place, at equals the area's corner and the shift is 0; for a control's backdrop at its
    // origin, the shift is minus the corner.
    const POINT shift = {at.x - area.left, at.y - area.top};
    const auto toContext = [shift](RECT rect) {
        ::OffsetRect(&rect, shift.x, shift.y);
        return rect;
    };
    // White where the skin does not reach (the window's background colour).
    const RECT whole = toContext({area.left, area.top, area.left + area.width, area.top + area.height});
    ::FillRect(dc, &whole, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    const PixelSize skinSize = art::pictureSize(art::Picture::Skin);
    // The skin starts at client (0, 0), so its pixels share client coordinates. For example, if
    // the skin is 640 by 480, the area {300, 200, 100, 50} copies skin pixels 300..400 by
    // 200..250.
    const RECT skinPart = overlapOf(area, {0, 0, skinSize.width, skinSize.height});
    // The source rectangle stays in skin coordinates; only the destination is shifted.
    copyBitmap(dc, skin_.get(), skinPart, {skinPart.left + shift.x, skinPart.top + shift.y});
    if (pictureShows) {
        const RECT plain = toContext(overlapOf(area, art::kPlainFieldWhilePictureShows));
        ::FillRect(dc, &plain, field_.get());
    }
}

void Win32Skin::paintButtonFace(HDC dc, art::Picture face) const
{
    if (!isButtonFace(face)) {
        // Skin and Icon have no loaded face to copy.
        throw std::logic_error("not a button face");
    }
    const PixelSize size = art::pictureSize(face);
    copyBitmap(dc, faces_[static_cast<std::size_t>(face)].get(), {0, 0, size.width, size.height}, {0, 0});
}

void Win32Skin::copyBitmap(HDC dc, HBITMAP bitmap, const RECT& from, POINT to)
{
    // An empty rectangle makes no memory context at all.
    if (from.right <= from.left || from.bottom <= from.top) {
        return;
    }
    const UniqueMemoryDc source(::CreateCompatibleDC(dc));
    const SelectedObject selected(source.get(), bitmap);
    ::BitBlt(dc, to.x, to.y, from.right - from.left, from.bottom - from.top, source.get(), from.left,
             from.top, SRCCOPY);
}

}  // namespace quintarn

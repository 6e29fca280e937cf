#include "window/win32/Win32ArtPictures.h"

#include "base/win32/Utf16Text.h"

#include <cwctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace quintarn {

namespace {

// The resource's name: the file name made an identifier, as art/CMakeLists.txt names it
// (CMake's MAKE_C_IDENTIFIER: "save-image.bmp" is save_image_bmp).
std::wstring resourceName(art::Picture picture)
{
    std::wstring name = utf16FromUtf8(art::bitmapName(picture));
    for (wchar_t& character : name) {
        if (!std::iswalnum(character)) {
            character = L'_';
        }
    }
    return name;
}

}  // namespace

UniqueBitmap Win32ArtPictures::load(art::Picture picture)
{
    const std::wstring name = resourceName(picture);
    UniqueBitmap bitmap(static_cast<HBITMAP>(
        ::LoadImageW(::GetModuleHandleW(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap) {
        throw std::logic_error(std::string("the program was built without its picture ") +
                               art::bitmapName(picture));
    }
    return bitmap;
}

UniqueIcon Win32ArtPictures::icon()
{
    const UniqueBitmap colours = load(art::Picture::Icon);
    BITMAP facts = {};
    ::GetObjectW(colours.get(), sizeof facts, &facts);
    // A mask of zero bits: the colours show everywhere. One bit a pixel, rows of whole 16-bit words.
    const int maskRowBytes = ((facts.bmWidth + 15) / 16) * 2;
    const std::vector<BYTE> maskBits(
        static_cast<std::size_t>(maskRowBytes) * static_cast<std::size_t>(facts.bmHeight), 0);
    const UniqueBitmap mask(::CreateBitmap(facts.bmWidth, facts.bmHeight, 1, 1, maskBits.data()));
    ICONINFO parts = {};
    parts.fIcon = TRUE;
    parts.hbmMask = mask.get();
    parts.hbmColor = colours.get();
    // The icon keeps copies of both bitmaps.
    UniqueIcon icon(::CreateIconIndirect(&parts));
    if (!icon) {
        throw std::logic_error("the program's icon cannot be made from its picture");
    }
    return icon;
}

}  // namespace quintarn

/*
 * Loads the art that the build linked into the running program as resources, so no file is opened
 * at run time. A picture's bitmap is found by a name made from its file name, and the icon by
 * `art::kIconResourceName` at a requested square size. Each result is held in an owning handle
 * type. A missing resource means the program was built without it, so each loader throws
 * `std::logic_error` naming the file instead of returning an empty handle.
 */
#include "window/win32/Win32ArtPictures.h"

#include "base/win32/Utf16Text.h"

#include <cwctype>
#include <stdexcept>
#include <string>

namespace quintarn {

namespace {

// The resource's name: the file name made an identifier, as art/CMakeLists.txt names it
// (CMake's MAKE_C_IDENTIFIER: "save-image.bmp" is save_image_bmp).
std::wstring resourceName(art::Picture picture)
{
    // The UTF-8 file name is widened first because `LoadImageW` takes a UTF-16 name. Every
    // character that is not a letter or digit then becomes an underscore, so "a.b" becomes a_b.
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
    // `GetModuleHandleW(nullptr)` is the program's own module. A size of 0 by 0 keeps the bitmap's
    // own size, and `LR_CREATEDIBSECTION` returns a DIB section rather than a bitmap converted to
    // the display's format.
    UniqueBitmap bitmap(static_cast<HBITMAP>(
        ::LoadImageW(::GetModuleHandleW(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap) {
        throw std::logic_error(std::string("the program was built without its picture ") +
                               art::bitmapName(picture));
    }
    return bitmap;
}

UniqueIcon Win32ArtPictures::icon(int sidePixels)
{
    const std::wstring name = utf16FromUtf8(art::kIconResourceName);
    // Both sides are `sidePixels`, so Windows picks the image in the icon nearest that square size
    // and scales it when none matches.
    UniqueIcon icon(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), name.c_str(), IMAGE_ICON,
                                                    sidePixels, sidePixels, LR_DEFAULTCOLOR)));
    if (!icon) {
        throw std::logic_error(std::string("the program was built without its icon ") + art::kIconFileName);
    }
    return icon;
}

}  // namespace quintarn

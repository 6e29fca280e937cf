// The pictures built into the Windows program: 24-bit bitmaps of exactly their controls' sizes.

#include "window/win32/Win32ArtPictures.h"

#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

TEST(Win32ArtPictures, AreBuiltInTwentyFourBitBitmapsOfTheirControlsSizes)
{
    for (const art::Picture picture : art::kEveryPicture) {
        const UniqueBitmap bitmap = Win32ArtPictures::load(picture);
        DIBSECTION facts = {};
        ASSERT_EQ(::GetObjectW(bitmap.get(), sizeof facts, &facts), static_cast<int>(sizeof facts))
            << art::bitmapName(picture) << " is a device-independent bitmap";
        const PixelSize expected = art::pictureSize(picture);
        EXPECT_EQ(facts.dsBm.bmWidth, expected.width) << art::bitmapName(picture);
        EXPECT_EQ(facts.dsBm.bmHeight, expected.height) << art::bitmapName(picture);
        EXPECT_EQ(facts.dsBmih.biBitCount, 24) << art::bitmapName(picture);
        EXPECT_EQ(facts.dsBmih.biCompression, static_cast<DWORD>(BI_RGB)) << art::bitmapName(picture);
    }
    ICONINFO icon = {};
    const UniqueIcon made = Win32ArtPictures::icon();
    ASSERT_TRUE(::GetIconInfo(made.get(), &icon));
    const UniqueBitmap colours(icon.hbmColor);
    const UniqueBitmap mask(icon.hbmMask);
    BITMAP size = {};
    ::GetObjectW(colours.get(), sizeof size, &size);
    EXPECT_EQ(size.bmWidth, 32);
    EXPECT_EQ(size.bmHeight, 32);
}

}  // namespace
}  // namespace quintarn::testing

// The pictures built into the Windows program: 24-bit bitmaps of exactly their controls' sizes,
// and the program's icon with its transparent corners.

#include "window/win32/Win32ArtPictures.h"

#include "windowparts/win32/SelectedObject.h"
#include "windowparts/win32/WindowDc.h"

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
}

// The colour (0xRRGGBB) of a pixel of `icon` drawn at `side` x `side` pixels over magenta.
std::uint32_t iconPixelOverMagenta(HICON icon, int side, int x, int y)
{
    const WindowDc screen(nullptr);
    const UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
    const UniqueBitmap canvas(::CreateCompatibleBitmap(screen.get(), side, side));
    const SelectedObject selected(dc.get(), canvas.get());
    const UniqueBrush magenta(::CreateSolidBrush(RGB(0xff, 0x00, 0xff)));
    const RECT all = {0, 0, side, side};
    ::FillRect(dc.get(), &all, magenta.get());
    ::DrawIconEx(dc.get(), 0, 0, icon, side, side, 0, nullptr, DI_NORMAL);
    const COLORREF colour = ::GetPixel(dc.get(), x, y);
    return (std::uint32_t{GetRValue(colour)} << 16) | (std::uint32_t{GetGValue(colour)} << 8) |
           GetBValue(colour);
}

// Whether two colours (0xRRGGBB) differ by at most `tolerance` in each channel.
bool withinTolerance(std::uint32_t colour, std::uint32_t expected, int tolerance)
{
    for (const int shift : {0, 8, 16}) {
        const int difference =
            static_cast<int>((colour >> shift) & 0xff) - static_cast<int>((expected >> shift) & 0xff);
        if (difference > tolerance || difference < -tolerance) {
            return false;
        }
    }
    return true;
}

TEST(Win32ArtPictures, TheIconIsTheArtsWithTransparentCornersAtEachSize)
{
    constexpr std::uint32_t kMagenta = 0xff00ff;
    constexpr std::uint32_t kIconGround = 0x1d2a37;  // icon.svg's rounded square
    // A corner pixel keeps the slightest edge of the drawing's smoothed curve at small sizes.
    constexpr int kCornerTolerance = 8;
    for (const int side : {16, 32, 48}) {
        const UniqueIcon icon = Win32ArtPictures::icon(side);
        ICONINFO parts = {};
        ASSERT_TRUE(::GetIconInfo(icon.get(), &parts)) << side;
        const UniqueBitmap colours(parts.hbmColor);
        const UniqueBitmap mask(parts.hbmMask);
        BITMAP size = {};
        ::GetObjectW(colours.get(), sizeof size, &size);
        EXPECT_EQ(size.bmWidth, side);
        EXPECT_EQ(size.bmHeight, side);
        for (const POINT corner :
             {POINT{0, 0}, POINT{side - 1, 0}, POINT{0, side - 1}, POINT{side - 1, side - 1}}) {
            const std::uint32_t shown = iconPixelOverMagenta(icon.get(), side, corner.x, corner.y);
            EXPECT_TRUE(withinTolerance(shown, kMagenta, kCornerTolerance))
                << side << " at " << corner.x << ", " << corner.y << ": 0x" << std::hex << shown;
        }
        // Clear of the round corners and of the clock's ring.
        EXPECT_EQ(iconPixelOverMagenta(icon.get(), side, 0, side / 4), kIconGround)
            << side << ": the left edge";
    }
}

}  // namespace
}  // namespace quintarn::testing

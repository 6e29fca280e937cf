// The pictures built into the program: uncompressed 24-bit bitmaps of exactly their controls' sizes.

#include "ArtPictures.h"

#include "WindowTestRig.h"

#include <QFile>
#include <QImage>
#include <cstdint>
#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

// Reads count bytes starting at offset as an unsigned little-endian number, walking from the
// highest byte down so each step shifts what was read so far up by eight bits; for bytes 0x20 0x03
// with count 2 the loop gives 0x03, then 0x0320, which is 800. The caller must keep offset + count
// inside bytes, which the size check in the test below ensures.
std::uint32_t littleEndian(const QByteArray& bytes, int offset, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        // The cast to uint8_t stops a byte above 0x7F from sign-extending through char into the
        // upper bits of value.
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    }
    return value;
}

TEST(ArtPictures, AreBuiltInTwentyFourBitBitmapsOfTheirControlsSizes)
{
    ensureApplication();
    struct Expected {
        art::Picture picture;
        int width;
        int height;
    };
    const Expected pictures[] = {{art::Picture::Skin, 800, 600},
                                 {art::Picture::SaveImageFace, 47, 48},
                                 {art::Picture::StartFace, 63, 63},
                                 {art::Picture::StopFace, 63, 63},
                                 {art::Picture::IncreaseFace, 36, 36},
                                 {art::Picture::DecreaseFace, 36, 36},
                                 {art::Picture::VideoFormatFace, 126, 48},
                                 {art::Picture::CameraSettingsFace, 126, 48},
                                 {art::Picture::Icon, 32, 32}};
    for (const Expected& expected : pictures) {
        const QString path = art::resourcePath(expected.picture);
        // A path starting with ":/" names a Qt resource compiled into the executable, so QFile
        // reads the bytes from the program itself.
        ASSERT_TRUE(path.startsWith(":/")) << "built into the program, not read from disk";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        // 54 bytes is the 14-byte file header plus the 40-byte info header, the least that holds
        // every field read below; asserting it first keeps those offsets inside the array.
        ASSERT_GE(bytes.size(), 54) << path.toStdString();
        EXPECT_EQ(bytes.left(2), "BM");
        // The info header starts at byte 14, so width sits at 18, height at 22, bits per pixel at
        // 28 and the compression code at 30, where 0 means uncompressed.
        EXPECT_EQ(littleEndian(bytes, 18, 4), static_cast<std::uint32_t>(expected.width))
            << path.toStdString();
        EXPECT_EQ(littleEndian(bytes, 22, 4), static_cast<std::uint32_t>(expected.height))
            << path.toStdString();
        EXPECT_EQ(littleEndian(bytes, 28, 2), 24u) << path.toStdString();
        EXPECT_EQ(littleEndian(bytes, 30, 4), 0u) << "uncompressed";
        // Decoding through loadPicture as well checks that Qt reads the same size the header
        // declares.
        const QImage image = art::loadPicture(expected.picture);
        EXPECT_EQ(image.size(), QSize(expected.width, expected.height)) << path.toStdString();
    }
}

TEST(ArtPictures, EachLitFaceCoversTheSkinOnlyWhereItsButtonLies)
{
    ensureApplication();
    // Both images are converted to RGB32 so pixel() values compare directly, whatever format each
    // bitmap decodes to.
    const QImage skin = art::loadPicture(art::Picture::Skin).convertToFormat(QImage::Format_RGB32);
    struct Face {
        art::Picture picture;
        QRect place;
    };
    // Each place is the face's own size at its button's spot on the skin, e.g. StartFace's 63 x 63
    // at (7, 172).
    const Face faces[] = {{art::Picture::StartFace, {7, 172, 63, 63}},
                          {art::Picture::VideoFormatFace, {9, 429, 126, 48}}};
    for (const Face& face : faces) {
        const QImage lit = art::loadPicture(face.picture).convertToFormat(QImage::Format_RGB32);
        // The corner outside the round or rounded face shows the skin behind the button...
        EXPECT_EQ(lit.pixel(0, 0), skin.pixel(face.place.topLeft()));
        // ...and the middle differs from the unlit face painted there.
        const QPoint middle(face.place.width() / 2, face.place.height() / 2 + 4);
        // For StartFace the middle is (63/2, 63/2 + 4) = (31, 35) in the face and (38, 207) on the
        // skin; for VideoFormatFace it is (63, 28) and (72, 457).
        EXPECT_NE(lit.pixel(middle), skin.pixel(face.place.topLeft() + middle));
    }
}

}  // namespace
}  // namespace quintarn::testing

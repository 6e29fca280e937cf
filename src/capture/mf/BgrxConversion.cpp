/*
 * Converts one picture from BGRx, BGR, YUY2, UYVY, NV12 or I420 into 32-bit BGRX rows, top row
 * first, with rows exactly width x 4 bytes apart. convert() chooses the routine by the
 * pixel-format string. The YUV routines take fixed-point coefficients from the source's
 * colorimetry and write each pixel through putYuv(). bytesNeeded() uses the same layouts to count
 * the bytes the source must hold before convert() reads it.
 */
#include "capture/mf/BgrxConversion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quintarn {
namespace {

// YUV to RGB in 8.8 fixed point: R = luma * Y' + v * V', G = luma * Y' - u * U' - v * V', B = luma * Y' + u *
// U', with Y' = Y - lumaOffset and U', V' centred on 128.
struct Coefficients {
    int lumaOffset;
    int luma;
    int redFromV;
    int greenFromU;
    int greenFromV;
    int blueFromU;
};

// The values are factors times 256. Video range spreads 219 luma steps over 255, so luma is 298
// rather than 256 (255 / 219 x 256 ≈ 298). The colour factors grow by about 255 / 224, for the 224
// chroma steps.
Coefficients coefficientsFor(const BgrxConversion::Colorimetry& colorimetry)
{
    if (colorimetry.bt709) {
        return colorimetry.fullRange ? Coefficients{0, 256, 403, 48, 120, 475}
                                     : Coefficients{16, 298, 459, 55, 136, 541};
    }
    return colorimetry.fullRange ? Coefficients{0, 256, 359, 88, 183, 454}
                                 : Coefficients{16, 298, 409, 100, 208, 516};
}

std::uint8_t clampByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Adding 128 makes the final >> 8 round to nearest. In video range, Y = 235 with U = V = 128 gives
// 298 x 219 + 128 = 65390, and 65390 >> 8 = 255 (white); Y = 16 gives 128 >> 8 = 0. Sums pushed
// past 0 or 255 by the colour terms are clamped.
void putYuv(const Coefficients& k, int y, int u, int v, std::uint8_t* out)
{
    const int scaledLuma = k.luma * (y - k.lumaOffset) + 128;
    const int blueDifference = u - 128;
    const int redDifference = v - 128;
    out[0] = clampByte((scaledLuma + k.blueFromU * blueDifference) >> 8);
    out[1] = clampByte((scaledLuma - k.greenFromU * blueDifference - k.greenFromV * redDifference) >> 8);
    out[2] = clampByte((scaledLuma + k.redFromV * redDifference) >> 8);
    out[3] = 0xFF;
}

// The ptrdiff_t product keeps a negative pitch negative, so the rows of a bottom-up picture are
// found below topRow in memory.
const std::uint8_t* rowOf(const BgrxConversion::Source& source, int y)
{
    return source.topRow + static_cast<std::ptrdiff_t>(y) * source.pitch;
}

// Packed 4:2:2: two pixels share one U and one V. `lumaFirst`: Y U Y V (YUY2) or U Y V Y (UYVY).
void convertPacked422(const BgrxConversion::Source& source, bool lumaFirst, std::uint8_t* out)
{
    const Coefficients k = coefficientsFor(source.colorimetry);
    const int luma = lumaFirst ? 0 : 1;
    const int chroma = lumaFirst ? 1 : 0;
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* in = rowOf(source, y);
        std::uint8_t* pixel = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) * 4;
        for (int x = 0; x < source.width; ++x, pixel += 4) {
            // Each 4 bytes hold two pixels. Pixel x uses group x / 2: its own luma at byte (x % 2)
            // x 2 + luma, and the group's shared chroma at bytes chroma and chroma + 2. In YUY2,
            // pixel 1 reads Y at byte 2, U at 1 and V at 3.
            const std::uint8_t* pair = in + (x / 2) * 4;
            putYuv(k, pair[(x % 2) * 2 + luma], pair[chroma], pair[chroma + 2], pixel);
        }
    }
}

// 4:2:0 with a full-size luma plane and chroma at half the size each way: NV12 (U and V
// interleaved in one plane) or I420 (a U plane, then a V plane, each half the luma's pitch).
void convertPlanar420(const BgrxConversion::Source& source, bool interleaved, std::uint8_t* out)
{
    const Coefficients k = coefficientsFor(source.colorimetry);
    const std::ptrdiff_t pitch = source.pitch;
    // Chroma starts right after `height` luma rows of `pitch` bytes. NV12's chroma rows of U,V
    // pairs are as wide as the luma rows, and I420's are half as wide. For 640 x 480 I420 with
    // pitch 640, U starts at byte 307200 and V at 307200 + 320 x 240 = 384000.
    const std::uint8_t* chromaPlane = source.topRow + pitch * source.height;
    const std::ptrdiff_t chromaPitch = interleaved ? pitch : pitch / 2;
    const std::uint8_t* secondChromaPlane = chromaPlane + chromaPitch * ((source.height + 1) / 2);
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* lumaRow = rowOf(source, y);
        // Each chroma row serves two luma rows, and each chroma sample serves two pixels.
        const std::uint8_t* chromaRow = chromaPlane + chromaPitch * (y / 2);
        const std::uint8_t* secondChromaRow = secondChromaPlane + chromaPitch * (y / 2);
        std::uint8_t* pixel = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) * 4;
        for (int x = 0; x < source.width; ++x, pixel += 4) {
            const int u = interleaved ? chromaRow[(x / 2) * 2] : chromaRow[x / 2];
            const int v = interleaved ? chromaRow[(x / 2) * 2 + 1] : secondChromaRow[x / 2];
            putYuv(k, lumaRow[x], u, v, pixel);
        }
    }
}

void convertRgb(const BgrxConversion::Source& source, int bytesPerPixel, std::uint8_t* out)
{
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* in = rowOf(source, y);
        std::uint8_t* pixel = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) * 4;
        // BGRx already has the output's layout, so its rows are copied whole, X byte included.
        if (bytesPerPixel == 4) {
            std::memcpy(pixel, in, static_cast<std::size_t>(source.width) * 4);
            continue;
        }
        for (int x = 0; x < source.width; ++x, pixel += 4, in += 3) {
            pixel[0] = in[0];
            pixel[1] = in[1];
            pixel[2] = in[2];
            pixel[3] = 0xFF;
        }
    }
}

}  // namespace

bool BgrxConversion::converts(const std::string& pixelFormat)
{
    return pixelFormat == "BGRx" || pixelFormat == "BGR" || pixelFormat == "YUY2" || pixelFormat == "UYVY" ||
           pixelFormat == "NV12" || pixelFormat == "I420";
}

std::size_t BgrxConversion::bytesNeeded(const Source& source)
{
    const auto rows = static_cast<std::size_t>(source.height);
    const auto pitch = static_cast<std::size_t>(std::abs(source.pitch));
    if (source.pixelFormat == "NV12" || source.pixelFormat == "I420") {
        // Each pair of luma rows takes one pitch of chroma: one full-pitch NV12 row, or two
        // half-pitch I420 rows. For 640 x 480 at pitch 640, that is 307200 + 640 x 240 = 460800
        // bytes.
        return pitch * rows + pitch * ((rows + 1) / 2);
    }
    // The last row is only as long as its pixels.
    const std::size_t pixelBytes = source.pixelFormat == "BGRx" ? 4 : source.pixelFormat == "BGR" ? 3 : 2;
    // A height of 0 needs nothing. For 640 x 480 YUY2 with pitch 1280, the count is 1280 x 479 + 2
    // x 640 = 614400 bytes.
    return rows == 0 ? 0 : pitch * (rows - 1) + pixelBytes * static_cast<std::size_t>(source.width);
}

void BgrxConversion::convert(const Source& source, std::uint8_t* out)
{
    if (source.pixelFormat == "BGRx") {
        convertRgb(source, 4, out);
    } else if (source.pixelFormat == "BGR") {
        convertRgb(source, 3, out);
    } else if (source.pixelFormat == "YUY2") {
        convertPacked422(source, true, out);
    } else if (source.pixelFormat == "UYVY") {
        convertPacked422(source, false, out);
    } else if (source.pixelFormat == "NV12") {
        convertPlanar420(source, true, out);
    } else if (source.pixelFormat == "I420") {
        convertPlanar420(source, false, out);
    }
}

}  // namespace quintarn

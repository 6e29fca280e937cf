/*
 * Translates between Media Foundation media types and VideoFormat. A table maps known subtype
 * GUIDs to names; any other subtype falls back to the four-character code held in the first 32
 * bits of an MFVideoFormat_Base GUID. formatOf reads a type and typeFor builds one, and both use
 * the stride and size helpers for uncompressed formats.
 */
#include "capture/mf/MfVideoTypes.h"

#include "capture/CaptureError.h"
#include "capture/mf/MediaFoundationLibrary.h"
#include "capture/mf/MfError.h"

#include <cctype>
#include <mfapi.h>

namespace quintarn {
namespace {

struct NamedSubtype {
    const char* name;
    const GUID* subtype;
};

// Order matters: both lookups take the first match. "I420" is therefore written as
// MFVideoFormat_I420, while a type in IYUV also reads back as "I420".
const NamedSubtype kNamedSubtypes[] = {
    {"BGRx", &MFVideoFormat_RGB32}, {"BGR", &MFVideoFormat_RGB24}, {"YUY2", &MFVideoFormat_YUY2},
    {"UYVY", &MFVideoFormat_UYVY},  {"NV12", &MFVideoFormat_NV12}, {"I420", &MFVideoFormat_I420},
    {"I420", &MFVideoFormat_IYUV},  {"MJPG", &MFVideoFormat_MJPG},
};

// MF's video subtypes are FOURCCs (or Direct3D format numbers) in the first 32 bits of a GUID whose
// other bits are MFVideoFormat_Base's.
bool isFourCcSubtype(const GUID& subtype)
{
    // Copying the base and overwriting only Data1 makes equality mean that the remaining 96 bits
    // match the base's.
    GUID base = MFVideoFormat_Base;
    base.Data1 = subtype.Data1;
    return IsEqualGUID(base, subtype);
}

}  // namespace

std::string MfVideoTypes::pixelFormatOf(const GUID& subtype)
{
    for (const NamedSubtype& named : kNamedSubtypes) {
        if (IsEqualGUID(*named.subtype, subtype)) {
            return named.name;
        }
    }
    // A GUID of another family gets an empty name, which callers treat as unusable.
    if (!isFourCcSubtype(subtype)) {
        return {};
    }
    std::string code;
    // The lowest byte of Data1 is the first letter, so Data1 0x44434241 reads as "ABCD".
    for (int shift = 0; shift < 32; shift += 8) {
        const char letter = static_cast<char>((subtype.Data1 >> shift) & 0xFF);
        // A Direct3D format number has zero high bytes, which are not printable, so it gets no
        // name.
        if (!std::isprint(static_cast<unsigned char>(letter))) {
            return {};
        }
        code += letter;
    }
    return code;
}

std::optional<GUID> MfVideoTypes::subtypeOf(const std::string& pixelFormat)
{
    for (const NamedSubtype& named : kNamedSubtypes) {
        if (pixelFormat == named.name) {
            return *named.subtype;
        }
    }
    // Only a four-letter name fits into Data1.
    if (pixelFormat.size() != 4) {
        return std::nullopt;
    }
    GUID subtype = MFVideoFormat_Base;
    subtype.Data1 = 0;
    // Walking the letters backwards puts pixelFormat[0] into the lowest byte, the inverse of
    // pixelFormatOf: "ABCD" gives 0x44434241.
    for (int i = 3; i >= 0; --i) {
        subtype.Data1 =
            (subtype.Data1 << 8) | static_cast<unsigned char>(pixelFormat[static_cast<std::size_t>(i)]);
    }
    return subtype;
}

VideoFormat MfVideoTypes::formatOf(IMFMediaType* type)
{
    GUID major = GUID_NULL;
    GUID subtype = GUID_NULL;
    UINT32 width = 0;
    UINT32 height = 0;
    // Short-circuiting stops at the first missing or unusable attribute; a null type, a non-video
    // type or a zero size all give a default VideoFormat.
    if (type == nullptr || FAILED(type->GetGUID(MF_MT_MAJOR_TYPE, &major)) ||
        !IsEqualGUID(major, MFMediaType_Video) || FAILED(type->GetGUID(MF_MT_SUBTYPE, &subtype)) ||
        FAILED(MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height)) || width == 0 || height == 0) {
        return {};
    }
    VideoFormat format;
    format.pixelFormat = pixelFormatOf(subtype);
    // A subtype without a name also yields the empty format, not a partial one.
    if (format.pixelFormat.empty()) {
        return {};
    }
    format.width = static_cast<int>(width);
    format.height = static_cast<int>(height);
    UINT32 numerator = 0;
    UINT32 denominator = 0;
    // The frame rate is optional; a missing rate or a zero denominator leaves the format's own
    // defaults.
    if (SUCCEEDED(MFGetAttributeRatio(type, MF_MT_FRAME_RATE, &numerator, &denominator)) && denominator > 0) {
        format.fpsNumerator = static_cast<int>(numerator);
        format.fpsDenominator = static_cast<int>(denominator);
    }
    return format;
}

int MfVideoTypes::defaultStrideBytes(const std::string& pixelFormat, int width)
{
    if (pixelFormat == "BGRx") {
        return width * 4;
    }
    if (pixelFormat == "BGR") {
        // Example: a width of 641 gives 1923 + 3 = 1926, and masking the low two bits gives 1924.
        return (width * 3 + 3) & ~3;  // rows of RGB24 are padded to 4 bytes
    }
    if (pixelFormat == "YUY2" || pixelFormat == "UYVY") {
        return width * 2;
    }
    if (pixelFormat == "NV12" || pixelFormat == "I420") {
        // The luma plane of NV12 and I420 holds one byte per pixel.
        return width;
    }
    // MJPG and any other name get 0, which typeFor and the picture size read as compressed.
    return 0;
}

std::size_t MfVideoTypes::pictureBytes(const VideoFormat& format)
{
    const auto stride = static_cast<std::size_t>(defaultStrideBytes(format.pixelFormat, format.width));
    const auto rows = static_cast<std::size_t>(format.height);
    if (format.pixelFormat == "NV12" || format.pixelFormat == "I420") {
        // The chroma is two half-size planes (or one interleaved plane) rounded up: 641 x 481
        // gives 641 * 481 = 308321 luma bytes plus 2 * 321 * 241 = 154722, so 463043 in all.
        return stride * rows + 2 * (static_cast<std::size_t>(format.width + 1) / 2) * ((rows + 1) / 2);
    }
    return stride * rows;
}

ComPtr<IMFMediaType> MfVideoTypes::typeFor(const VideoFormat& format)
{
    const auto subtype = subtypeOf(format.pixelFormat);
    if (!subtype) {
        // This throws before any Media Foundation object is made.
        throw CaptureError("The pixel format " + format.pixelFormat + " has no Media Foundation type");
    }
    ComPtr<IMFMediaType> type;
    const std::string what = "Cannot describe " + format.describe() + " to Media Foundation";
    MfError::check(MediaFoundationLibrary::forProcess().createMediaType(type.put()), what);
    MfError::check(type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video), what);
    MfError::check(type->SetGUID(MF_MT_SUBTYPE, *subtype), what);
    MfError::check(MFSetAttributeSize(type.get(), MF_MT_FRAME_SIZE, static_cast<UINT32>(format.width),
                                      static_cast<UINT32>(format.height)),
                   what);
    // The frame rate is set only when both parts are positive; otherwise the type carries none.
    if (format.fpsNumerator > 0 && format.fpsDenominator > 0) {
        MfError::check(MFSetAttributeRatio(type.get(), MF_MT_FRAME_RATE,
                                           static_cast<UINT32>(format.fpsNumerator),
                                           static_cast<UINT32>(format.fpsDenominator)),
                       what);
    }
    MfError::check(MFSetAttributeRatio(type.get(), MF_MT_PIXEL_ASPECT_RATIO, 1, 1), what);
    MfError::check(type->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive), what);
    MfError::check(type->SetUINT32(MF_MT_ALL_SAMPLES_INDEPENDENT, TRUE), what);
    const int stride = defaultStrideBytes(format.pixelFormat, format.width);
    // Compressed formats get no stride, no fixed size and no sample size.
    if (stride > 0) {
        MfError::check(type->SetUINT32(MF_MT_DEFAULT_STRIDE, static_cast<UINT32>(stride)), what);
        MfError::check(type->SetUINT32(MF_MT_FIXED_SIZE_SAMPLES, TRUE), what);
        MfError::check(type->SetUINT32(MF_MT_SAMPLE_SIZE, static_cast<UINT32>(pictureBytes(format))), what);
    }
    return type;
}

}  // namespace quintarn

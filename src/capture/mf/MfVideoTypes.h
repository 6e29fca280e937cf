#pragma once

#include "base/win32/ComPtr.h"
#include "capture/VideoFormat.h"

#include <mfobjects.h>
#include <optional>
#include <string>

namespace quintarn {

// Translation between Media Foundation's video media types and the formats a device offers.
// Pixel formats keep the names the GStreamer build gives them, so both builds' dialogs read alike:
// "YUY2", "UYVY", "NV12", "I420", "MJPG", and "BGRx" and "BGR" for MF's RGB32 and RGB24 (whose
// bytes are blue, green, red); any other subtype by its four-character code.
class MfVideoTypes {
public:
    // Empty when the subtype is no four-character code (MF's own GUIDs for other media).
    static std::string pixelFormatOf(const GUID& subtype);
    static std::optional<GUID> subtypeOf(const std::string& pixelFormat);

    // The format `type` describes; an empty pixel format when it is no video with a size.
    static VideoFormat formatOf(IMFMediaType* type);

    // Bytes from one row to the next of an uncompressed picture `width` pixels wide, as MF lays it
    // out by default; 0 for compressed and planar-unknown formats. NV12 and I420 give the luma
    // plane's, whose chroma follows in half as much again.
    static int defaultStrideBytes(const std::string& pixelFormat, int width);
    // Bytes of one whole uncompressed picture; 0 for compressed formats.
    static std::size_t pictureBytes(const VideoFormat& format);

    // A complete media type for `format` (progressive, square pixels, every picture a key
    // picture, stride and size for uncompressed ones). Throws CaptureError when MF refuses.
    static ComPtr<IMFMediaType> typeFor(const VideoFormat& format);
};

}  // namespace quintarn

#pragma once

#include "capture/PreviewSink.h"
#include "capture/VideoFormat.h"
#include "capture/mf/BgrxConversion.h"

#include <cstddef>
#include <memory>
#include <mfobjects.h>

namespace quintarn {

// The source reader's pictures made into 32-bit B, G, R, X rows (a PreviewImage that owns them),
// for the preview, the brightness measure and saves.
class SamplePicture {
public:
    // What the reader delivers: its format, the distance between rows when a buffer does not say
    // (negative for bottom-up RGB), and how its YUV is to be read.
    struct Layout {
        VideoFormat format;
        std::ptrdiff_t defaultPitch = 0;
        BgrxConversion::Colorimetry colorimetry;
    };

    // The layout of the reader's output type. Throws CaptureError for a type it cannot read.
    static Layout layoutOf(IMFMediaType* outputType);
    // Throws CaptureError when the sample holds no whole picture of `layout`.
    static std::shared_ptr<PreviewImage> toBgrx(IMFSample* sample, const Layout& layout);
};

}  // namespace quintarn

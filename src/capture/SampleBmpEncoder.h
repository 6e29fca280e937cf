#pragma once

#include <cstdint>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <memory>
#include <vector>

namespace quintarn {

// Turns a raw GStreamer picture of any format into the bytes of a 24-bit BMP file. A BGR or BGRx
// picture is copied row by row with its own stride; others (YUY2, NV12, I420, RGB...) are first
// converted to BGR. The converter is kept for the next picture of the same format.
class SampleBmpEncoder {
public:
    SampleBmpEncoder();
    ~SampleBmpEncoder();
    SampleBmpEncoder(const SampleBmpEncoder&) = delete;
    SampleBmpEncoder& operator=(const SampleBmpEncoder&) = delete;

    // The file's bytes, valid until the next call. Throws CaptureError when the picture cannot be read.
    const std::vector<std::uint8_t>& encode(GstSample* sample);

private:
    struct ConverterFree {
        void operator()(GstVideoConverter* converter) const { gst_video_converter_free(converter); }
    };
    std::unique_ptr<GstVideoConverter, ConverterFree> converter_;
    GstVideoInfo converterInput_;
    GstVideoInfo converterOutput_;
    std::vector<std::uint8_t> converted_;
    std::vector<std::uint8_t> file_;  // kept, so a save does not fault in fresh pages
};

}  // namespace quintarn

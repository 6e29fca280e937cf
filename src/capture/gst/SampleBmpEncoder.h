#pragma once

#include <cstdint>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <memory>
#include <string>
#include <vector>

namespace quintarn {

// Saves a raw GStreamer picture of any format as a 24-bit BMP file (BmpFileWriter). A BGR picture
// goes to the file straight from the sample's memory, row by row with its own stride; BGRx is
// packed to three bytes a pixel; others (YUY2, NV12, I420, RGB...) are first converted to BGR. The
// converter and its output memory are kept for the next picture of the same format.
class SampleBmpEncoder {
public:
    SampleBmpEncoder();
    ~SampleBmpEncoder();
    SampleBmpEncoder(const SampleBmpEncoder&) = delete;
    SampleBmpEncoder& operator=(const SampleBmpEncoder&) = delete;

    // Throws CaptureError "Cannot save a frame to <path>: <why>" when the picture cannot be read,
    // and the writer's "Cannot write <path>: <cause>" when the file cannot be written.
    void write(GstSample* sample, const std::string& path);

private:
    struct ConverterFree {
        void operator()(GstVideoConverter* converter) const { gst_video_converter_free(converter); }
    };
    std::unique_ptr<GstVideoConverter, ConverterFree> converter_;
    GstVideoInfo converterInput_;
    GstVideoInfo converterOutput_;
    std::vector<std::uint8_t> converted_;  // kept, so a save does not fault in fresh pages
};

}  // namespace quintarn

/*
 * Averages LumaSampleGrid's grid of samples read from the mapped frame. For RGB formats each
 * sample's three components go through LumaSampleGrid::luma; for YUV and grey formats the first
 * component is taken as the luma. A null sample, missing caps or buffer, a first component not 8
 * bits deep, another format family or an unmappable buffer gives an empty result.
 */
#include "capture/gst/PictureBrightness.h"

#include "capture/LumaSampleGrid.h"

#include <gst/video/video.h>

namespace quintarn {

std::optional<double> PictureBrightness::of(GstSample* sample)
{
    GstCaps* caps = sample != nullptr ? gst_sample_get_caps(sample) : nullptr;
    GstBuffer* buffer = sample != nullptr ? gst_sample_get_buffer(sample) : nullptr;
    GstVideoInfo info;
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps)) {
        return std::nullopt;
    }
    const GstVideoFormatInfo* format = info.finfo;
    const bool rgb = GST_VIDEO_FORMAT_INFO_IS_RGB(format);
    if (GST_VIDEO_FORMAT_INFO_DEPTH(format, 0) != 8 ||
        (!rgb && !GST_VIDEO_FORMAT_INFO_IS_YUV(format) && !GST_VIDEO_FORMAT_INFO_IS_GRAY(format))) {
        return std::nullopt;
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        return std::nullopt;
    }
    // RGB reads components 0 to 2 (red, green, blue in GStreamer's component order, whatever the
    // byte layout); YUV and grey read only component 0.
    const int components = rgb ? 3 : 1;
    double total = 0.0;
    constexpr int kSamplesAcross = LumaSampleGrid::kSamplesAcross;
    for (int row = 0; row < kSamplesAcross; ++row) {
        for (int column = 0; column < kSamplesAcross; ++column) {
            double value[3] = {0.0, 0.0, 0.0};
            for (int c = 0; c < components; ++c) {
                // Each component's own size: chroma planes are smaller than the picture.
                const int width = GST_VIDEO_FRAME_COMP_WIDTH(&frame, c);
                const int height = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, c);
                const int x = LumaSampleGrid::position(column, width);
                const int y = LumaSampleGrid::position(row, height);
                const auto* line = static_cast<const guint8*>(GST_VIDEO_FRAME_COMP_DATA(&frame, c)) +
                                   static_cast<gsize>(y) * GST_VIDEO_FRAME_COMP_STRIDE(&frame, c);
                // The pixel stride steps x to this component's byte within a pixel (4 for BGRx),
                // so packed formats read the right byte.
                value[c] = line[x * GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, c)];
            }
            total += rgb ? LumaSampleGrid::luma(value[0], value[1], value[2]) : value[0];
        }
    }
    gst_video_frame_unmap(&frame);
    return total / (kSamplesAcross * kSamplesAcross);
}

}  // namespace quintarn

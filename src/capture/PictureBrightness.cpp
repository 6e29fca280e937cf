/*
 * Reads a GstSample's brightness by mapping its buffer as a video frame and averaging luma over a
 * 16 by 16 grid of points, each at the centre of its cell. RGB formats weigh three components. YUV
 * and grey formats read only the first component, which in those formats is luma.
 */
#include "capture/PictureBrightness.h"

#include <gst/video/video.h>

namespace quintarn {
namespace {

constexpr int kSamplesAcross = 16;  // a 16 x 16 grid: 256 samples per picture

}  // namespace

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
    // Only 8-bit RGB, YUV or grey formats are read, since each sample is taken as one byte.
    if (GST_VIDEO_FORMAT_INFO_DEPTH(format, 0) != 8 ||
        (!rgb && !GST_VIDEO_FORMAT_INFO_IS_YUV(format) && !GST_VIDEO_FORMAT_INFO_IS_GRAY(format))) {
        return std::nullopt;
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        return std::nullopt;
    }
    const int components = rgb ? 3 : 1;
    double total = 0.0;
    for (int row = 0; row < kSamplesAcross; ++row) {
        for (int column = 0; column < kSamplesAcross; ++column) {
            double value[3] = {0.0, 0.0, 0.0};
            for (int c = 0; c < components; ++c) {
                // Each component's own size: chroma planes are smaller than the picture.
                const int width = GST_VIDEO_FRAME_COMP_WIDTH(&frame, c);
                const int height = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, c);
                // These are cell centres: with a width of 640, column 0 gives 1 * 640 / 32 = 20
                // and column 15 gives 31 * 640 / 32 = 620.
                const int x = (2 * column + 1) * width / (2 * kSamplesAcross);
                const int y = (2 * row + 1) * height / (2 * kSamplesAcross);
                const auto* line = static_cast<const guint8*>(GST_VIDEO_FRAME_COMP_DATA(&frame, c)) +
                                   static_cast<gsize>(y) * GST_VIDEO_FRAME_COMP_STRIDE(&frame, c);
                value[c] = line[x * GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, c)];
            }
            // BT.601 luma weights for red, green and blue.
            total += rgb ? 0.299 * value[0] + 0.587 * value[1] + 0.114 * value[2] : value[0];
        }
    }
    // The frame is unmapped before returning; every early return above happens before the mapping.
    gst_video_frame_unmap(&frame);
    return total / (kSamplesAcross * kSamplesAcross);
}

}  // namespace quintarn

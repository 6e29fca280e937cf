/*
 * Turns one raw GStreamer sample into a 24-bit BMP. The sample's caps become a GstVideoInfo and
 * its buffer is mapped for reading. BGR, BGRx and BGRA pictures go to BmpFileWriter straight from
 * the mapped plane with its stride, at 3 or 4 bytes a pixel. Other formats pass through a
 * GstVideoConverter into the kept converted_ memory and are written as 3-byte BGR. The converter,
 * its input and output descriptions and that memory carry over between calls and are rebuilt only
 * when the incoming description changes.
 */
#include "capture/gst/SampleBmpEncoder.h"

#include "capture/BmpFileWriter.h"
#include "capture/CaptureError.h"
#include "capture/gst/GstPointers.h"
#include "capture/gst/MappedVideoFrame.h"

namespace quintarn {

SampleBmpEncoder::SampleBmpEncoder()
{
    // Both descriptions start initialised, so the first comparison with converterInput_ reads
    // defined data.
    gst_video_info_init(&converterInput_);
    gst_video_info_init(&converterOutput_);
}

SampleBmpEncoder::~SampleBmpEncoder() = default;

void SampleBmpEncoder::write(GstSample* sample, const std::string& path)
{
    const auto cannotSave = [&](const std::string& why) {
        return CaptureError("Cannot save a frame to " + path + ": " + why);
    };
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (buffer == nullptr || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) {
        throw cannotSave("The picture has no readable format");
    }
    MappedVideoFrame frame(&info, buffer, GST_MAP_READ);
    if (!frame.mapped()) {
        throw cannotSave("The picture cannot be read");
    }
    // A picture the writer cannot accept is reported with this call's prefix; errors from the
    // write itself pass unchanged.
    const auto writeBgr = [&](const PackedBgrFrame& bgr) {
        try {
            BmpFileWriter::checkWritable(bgr);
        } catch (const CaptureError& error) {
            throw cannotSave(error.description());
        }
        BmpFileWriter::write(path, bgr);
    };
    const GstVideoFormat format = GST_VIDEO_INFO_FORMAT(&info);
    if (format == GST_VIDEO_FORMAT_BGR || format == GST_VIDEO_FORMAT_BGRx ||
        format == GST_VIDEO_FORMAT_BGRA) {
        writeBgr({static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(frame.frame(), 0)),
                  GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                  GST_VIDEO_FRAME_PLANE_STRIDE(frame.frame(), 0), format == GST_VIDEO_FORMAT_BGR ? 3 : 4});
        return;
    }

    // Any change in the picture's description rebuilds the converter; e.g. going from 640x480 YUY2
    // to 1280x720 NV12 builds a new converter and resizes converted_.
    if (!converter_ || !gst_video_info_is_equal(&converterInput_, &info)) {
        // The old converter is freed before the descriptions it was built from are overwritten.
        converter_.reset();
        converterInput_ = info;
        gst_video_info_set_format(&converterOutput_, GST_VIDEO_FORMAT_BGR, GST_VIDEO_INFO_WIDTH(&info),
                                  GST_VIDEO_INFO_HEIGHT(&info));
        // The converter changes pixels only: rate, pixel shape and interlacing must match.
        GST_VIDEO_INFO_FPS_N(&converterOutput_) = GST_VIDEO_INFO_FPS_N(&info);
        GST_VIDEO_INFO_FPS_D(&converterOutput_) = GST_VIDEO_INFO_FPS_D(&info);
        GST_VIDEO_INFO_PAR_N(&converterOutput_) = GST_VIDEO_INFO_PAR_N(&info);
        GST_VIDEO_INFO_PAR_D(&converterOutput_) = GST_VIDEO_INFO_PAR_D(&info);
        GST_VIDEO_INFO_INTERLACE_MODE(&converterOutput_) = GST_VIDEO_INFO_INTERLACE_MODE(&info);
        // The converter takes the options structure; conversion runs on two threads without
        // dithering.
        converter_.reset(gst_video_converter_new(
            &converterInput_, &converterOutput_,
            gst_structure_new("options", GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, 2u,
                              GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD,
                              GST_VIDEO_DITHER_NONE, nullptr)));
        if (!converter_) {
            throw cannotSave(std::string("Pictures in the format ") + gst_video_format_to_string(format) +
                             " cannot be saved");
        }
        // The size includes the output's row stride; e.g. 640x480 BGR takes 640 * 3 = 1920 bytes a
        // row, 921600 in all.
        converted_.resize(GST_VIDEO_INFO_SIZE(&converterOutput_));
    }
    // The buffer wraps converted_ without copying and frees nothing, so the vector keeps its
    // memory for the next picture.
    GstBufferPtr output(gst_buffer_new_wrapped_full(static_cast<GstMemoryFlags>(0), converted_.data(),
                                                    converted_.size(), 0, converted_.size(), nullptr,
                                                    nullptr));
    MappedVideoFrame outputFrame(&converterOutput_, output.get(), GST_MAP_WRITE);
    if (!outputFrame.mapped()) {
        throw cannotSave("The picture cannot be converted");
    }
    gst_video_converter_frame(converter_.get(), frame.frame(), outputFrame.frame());
    writeBgr({static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(outputFrame.frame(), 0)),
              GST_VIDEO_INFO_WIDTH(&converterOutput_), GST_VIDEO_INFO_HEIGHT(&converterOutput_),
              GST_VIDEO_FRAME_PLANE_STRIDE(outputFrame.frame(), 0), 3});
}

}  // namespace quintarn

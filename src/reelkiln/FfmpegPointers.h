#pragma once

#include "base/SystemErrorText.h"

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace quintarn::reelkiln {

// Owners for the FFmpeg handles Reelkiln uses; each frees its handle the way FFmpeg asks.
struct AvFrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct AvPacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct AvCodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct SwsContextDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
// An output container: closes its file (if open) and frees the context. A file left open here
// was not finished; the caller removes it.
struct AvOutputFormatContextDeleter {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb != nullptr && (context->oformat->flags & AVFMT_NOFILE) == 0) {
            avio_closep(&context->pb);
        }
        avformat_free_context(context);
    }
};
struct AvFilterGraphDeleter {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct AvFilterInOutDeleter {
    void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};
struct AvInputFormatContextDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

using AvFramePtr = std::unique_ptr<AVFrame, AvFrameDeleter>;
using AvPacketPtr = std::unique_ptr<AVPacket, AvPacketDeleter>;
using AvCodecContextPtr = std::unique_ptr<AVCodecContext, AvCodecContextDeleter>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextDeleter>;
using AvOutputFormatContextPtr = std::unique_ptr<AVFormatContext, AvOutputFormatContextDeleter>;
using AvFilterGraphPtr = std::unique_ptr<AVFilterGraph, AvFilterGraphDeleter>;
using AvFilterInOutPtr = std::unique_ptr<AVFilterInOut, AvFilterInOutDeleter>;
using AvInputFormatContextPtr = std::unique_ptr<AVFormatContext, AvInputFormatContextDeleter>;

// FFmpeg's text for one of its error codes, e.g. "No space left on device". A C library error
// that FFmpeg passes on (AVERROR(EACCES) when the file cannot be made) is worded as the system's
// other messages word it: "Access is denied." on Windows, not the C runtime's "Permission denied".
inline std::string ffmpegErrorText(int errorCode)
{
    // FFmpeg's own codes are tags of four letters, far beyond any error number.
    if (errorCode < 0 && errorCode > -4096) {
        return textOfErrorNumber(AVUNERROR(errorCode));
    }
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(errorCode, text, sizeof text);
    return text;
}

// A new picture of the given size and pixel format, with its planes allocated.
AvFramePtr allocatePicture(int width, int height, AVPixelFormat format);

}  // namespace quintarn::reelkiln

#include "reelkiln/VideoEncoder.h"

#include "base/PathText.h"

#include <new>
#include <string>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

#include "reelkiln/ReelkilnError.h"

namespace quintarn::reelkiln {

namespace {

// Frees an options dictionary that FFmpeg hands back with the entries it did not use.
struct AvDictionaryOwner {
    AVDictionary* dictionary = nullptr;
    ~AvDictionaryOwner() { av_dict_free(&dictionary); }
};

// FFmpeg reads a name without a protocol prefix as a URL when it contains a colon ("a:b.mp4",
// "rtmp://host/x"); "file:" keeps it a local file whatever it is called.
std::string localFileUrl(const std::filesystem::path& file)
{
    return "file:" + utf8FromPath(std::filesystem::absolute(file));
}

}  // namespace

VideoEncoder::VideoEncoder(const std::filesystem::path& file, const std::filesystem::path& shownName,
                           const VideoEncoderSettings& settings)
    : shownName_(shownName), packet_(av_packet_alloc())
{
    if (!packet_) {
        throw std::bad_alloc();
    }
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    if (x264 == nullptr) {
        throw ReelkilnError("cannot encode H.264: this FFmpeg has no libx264 encoder");
    }
    codec_.reset(avcodec_alloc_context3(x264));
    if (!codec_) {
        throw std::bad_alloc();
    }
    codec_->width = settings.width;
    codec_->height = settings.height;
    codec_->pix_fmt = AV_PIX_FMT_YUV420P;
    codec_->time_base = AVRational{1, settings.framesPerSecond};
    codec_->framerate = AVRational{settings.framesPerSecond, 1};
    codec_->sample_aspect_ratio = AVRational{1, 1};
    // Tell players how the colours were converted (BT.601 matrix, limited range), so that they
    // turn them back into the bitmaps' RGB the same way.
    codec_->colorspace = AVCOL_SPC_SMPTE170M;
    codec_->color_range = AVCOL_RANGE_MPEG;
    codec_->thread_count = 0;  // x264 picks its threads for the machine's cores

    const std::string url = localFileUrl(file);
    AVFormatContext* container = nullptr;
    int result = avformat_alloc_output_context2(&container, nullptr, "mp4", url.c_str());
    if (result < 0) {
        throw ReelkilnError("cannot make an MP4 file: " + ffmpegErrorText(result));
    }
    container_.reset(container);
    if ((container_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }

    AvDictionaryOwner encoderOptions;
    av_dict_set(&encoderOptions.dictionary, "preset", settings.preset.c_str(), 0);
    av_dict_set(&encoderOptions.dictionary, "crf", std::to_string(settings.constantRateFactor).c_str(), 0);
    result = avcodec_open2(codec_.get(), x264, &encoderOptions.dictionary);
    if (result < 0) {
        throw ReelkilnError("cannot start the H.264 encoder (" + std::to_string(settings.width) + " x " +
                            std::to_string(settings.height) + ", preset " + settings.preset +
                            "): " + ffmpegErrorText(result));
    }

    stream_ = avformat_new_stream(container_.get(), nullptr);
    if (stream_ == nullptr) {
        throw std::bad_alloc();
    }
    stream_->time_base = codec_->time_base;
    stream_->avg_frame_rate = codec_->framerate;
    result = avcodec_parameters_from_context(stream_->codecpar, codec_.get());
    if (result < 0) {
        throw ReelkilnError("cannot set up the MP4 stream: " + ffmpegErrorText(result));
    }

    result = avio_open(&container_->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        failWriting(result);
    }
    for (const auto& [key, value] : settings.metadata) {
        av_dict_set(&container_->metadata, key.c_str(), value.c_str(), 0);
    }
    AvDictionaryOwner containerOptions;
    // use_metadata_tags: keys of Reelkiln's own, beyond the few that MP4 names.
    av_dict_set(&containerOptions.dictionary, "movflags", "+faststart+use_metadata_tags", 0);
    result = avformat_write_header(container_.get(), &containerOptions.dictionary);
    if (result < 0) {
        failWriting(result);
    }
}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::failWriting(int errorCode) const
{
    throw ReelkilnError("cannot write " + utf8FromPath(shownName_) + ": " + ffmpegErrorText(errorCode));
}

void VideoEncoder::encode(AVFrame& picture)
{
    picture.pts = framesSent_;
    const int result = avcodec_send_frame(codec_.get(), &picture);
    if (result < 0) {
        throw ReelkilnError("the H.264 encoder failed on frame " + std::to_string(framesSent_ + 1) + ": " +
                            ffmpegErrorText(result));
    }
    ++framesSent_;
    writePendingPackets();
}

void VideoEncoder::writePendingPackets()
{
    while (writeReadyFrame()) {
    }
}

bool VideoEncoder::writeReadyFrame()
{
    int result = avcodec_receive_packet(codec_.get(), packet_.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
        return false;
    }
    if (result < 0) {
        throw ReelkilnError("the H.264 encoder failed: " + ffmpegErrorText(result));
    }
    av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    result = av_interleaved_write_frame(container_.get(), packet_.get());  // takes the packet's data
    if (result < 0) {
        failWriting(result);
    }
    ++framesWritten_;
    return true;
}

void VideoEncoder::endInput()
{
    if (inputEnded_) {
        return;
    }
    const int result = avcodec_send_frame(codec_.get(), nullptr);
    if (result < 0) {
        throw ReelkilnError("the H.264 encoder failed at the end: " + ffmpegErrorText(result));
    }
    inputEnded_ = true;
}

void VideoEncoder::finish()
{
    endInput();
    writePendingPackets();
    // Writes the index and, for faststart, rewrites the file with the index in front.
    int result = av_write_trailer(container_.get());
    if (result < 0) {
        failWriting(result);
    }
    // Closing does not report a failed last write; the flush before it does.
    avio_flush(container_->pb);
    if (container_->pb->error < 0) {
        failWriting(container_->pb->error);
    }
    result = avio_closep(&container_->pb);
    if (result < 0) {
        failWriting(result);
    }
}

}  // namespace quintarn::reelkiln

/*
 * Reads a video back for tests. probeVideo opens it with libavformat and requires exactly one
 * stream. It records the container, codec, pixel format, size, duration and frame rate, and checks
 * the order of the file's top-level boxes. It then decodes every packet and keeps each frame's
 * mean luma over the whole picture and over its middle, plus the luma planes when asked. Failing
 * to open the file, find its stream info or open the decoder throws std::runtime_error.
 */
#include "VideoProbe.h"

#include "reelkiln/FfmpegPointers.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace quintarn::reelkiln::testing {

namespace {

// Walks the top-level boxes of an MP4 file to see whether the index (moov) precedes the media data.
bool indexComesBeforeData(const std::filesystem::path& video)
{
    std::ifstream file(video, std::ios::binary);
    std::uint64_t offset = 0;
    const std::uint64_t fileBytes = std::filesystem::file_size(video);
    // Each box starts with an 8-byte header: a 4-byte size, then a 4-byte type.
    while (offset + 8 <= fileBytes) {
        // 16 bytes, room for the 64-bit size that can follow the type.
        unsigned char header[16];
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(reinterpret_cast<char*>(header), 8);
        std::uint64_t size =
            (std::uint64_t{header[0]} << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
        const std::string type(reinterpret_cast<char*>(header + 4), 4);
        // A size of 1 means the real size is the 64-bit value after the type.
        if (size == 1) {
            file.read(reinterpret_cast<char*>(header + 8), 8);
            size = 0;
            for (int i = 8; i < 16; ++i) {
                size = (size << 8) | header[i];
            }
        }
        if (type == "moov") {
            return true;
        }
        // Stops at the media data. It also stops on any size below 8, which includes 0 (a box
        // running to the file's end), because such a size cannot move on to a next box.
        if (type == "mdat" || size < 8) {
            return false;
        }
        offset += size;
    }
    // The boxes ran out without a moov.
    return false;
}

double meanLuma(const AVFrame& frame)
{
    double sum = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // Reads plane 0 as luma. Rows are found by linesize, which can exceed width, and only
            // the first width bytes of each row count.
            sum += frame.data[0][y * frame.linesize[0] + x];
        }
    }
    return sum / (static_cast<double>(frame.width) * frame.height);
}

LumaPicture lumaOf(const AVFrame& frame)
{
    LumaPicture picture{frame.width, frame.height, {}};
    picture.luma.reserve(static_cast<std::size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.data[0] + y * frame.linesize[0];
        // Copies width bytes a row and drops linesize padding, so the picture is packed as
        // LumaPicture::at expects.
        picture.luma.insert(picture.luma.end(), row, row + frame.width);
    }
    return picture;
}

}  // namespace

double LumaPicture::mean(int x, int y, int areaWidth, int areaHeight) const
{
    double sum = 0;
    // There are no bounds checks, so the rectangle must lie inside the picture.
    for (int row = y; row < y + areaHeight; ++row) {
        for (int column = x; column < x + areaWidth; ++column) {
            sum += at(column, row);
        }
    }
    return sum / (static_cast<double>(areaWidth) * areaHeight);
}

VideoFacts probeVideo(const std::filesystem::path& video, bool keepPictures)
{
    VideoFacts facts;
    AVFormatContext* opened = nullptr;
    // The path goes through the file protocol, so it is never taken for another protocol's URL.
    const std::string url = "file:" + video.string();
    if (avformat_open_input(&opened, url.c_str(), nullptr, nullptr) < 0) {
        throw std::runtime_error("cannot open " + video.string());
    }
    // Owned from here on, so each throw below still closes the input.
    AvInputFormatContextPtr input(opened);
    if (avformat_find_stream_info(input.get(), nullptr) < 0 || input->nb_streams != 1) {
        throw std::runtime_error("no single stream in " + video.string());
    }
    const AVStream* stream = input->streams[0];
    const AVCodecParameters* parameters = stream->codecpar;
    facts.container = input->iformat->name;
    facts.codec = avcodec_get_name(parameters->codec_id);
    const char* formatName = av_get_pix_fmt_name(static_cast<AVPixelFormat>(parameters->format));
    // "?" when libavutil has no name for the format.
    facts.pixelFormat = formatName != nullptr ? formatName : "?";
    facts.width = parameters->width;
    facts.height = parameters->height;
    // The container's duration is in AV_TIME_BASE units, so dividing by it gives seconds.
    facts.durationSeconds = input->duration / static_cast<double>(AV_TIME_BASE);
    facts.framesPerSecond = av_q2d(stream->avg_frame_rate);
    facts.indexBeforeData = indexComesBeforeData(video);

    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    AvCodecContextPtr decoding(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(decoding.get(), parameters);
    if (avcodec_open2(decoding.get(), decoder, nullptr) < 0) {
        throw std::runtime_error("cannot decode " + video.string());
    }
    AvPacketPtr packet(av_packet_alloc());
    AvFramePtr frame(av_frame_alloc());
    // Takes every frame the decoder has ready, until receive stops returning 0; it runs after each
    // packet and once more after the flush.
    const auto takeFrames = [&] {
        while (avcodec_receive_frame(decoding.get(), frame.get()) == 0) {
            facts.meanLumaOfFrames.push_back(meanLuma(*frame));
            const LumaPicture picture = lumaOf(*frame);
            // The middle starts a quarter in and spans half the width and height, at least one
            // pixel each way: a 16×16 frame gives the 8×8 area from (4, 4).
            facts.middleLumaOfFrames.push_back(picture.mean(picture.width / 4, picture.height / 4,
                                                            std::max(1, picture.width / 2),
                                                            std::max(1, picture.height / 2)));
            if (keepPictures) {
                facts.pictures.push_back(picture);
            }
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        ++facts.packetCount;
        // The packet is unreferenced after sending, so it can be reused for the next read.
        avcodec_send_packet(decoding.get(), packet.get());
        av_packet_unref(packet.get());
        takeFrames();
    }
    // A null packet flushes the decoder, so frames it still holds come out in the last takeFrames.
    avcodec_send_packet(decoding.get(), nullptr);
    takeFrames();
    return facts;
}

}  // namespace quintarn::reelkiln::testing

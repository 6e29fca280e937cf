// The floor for Reelkiln's speed: libx264 alone (through libavcodec, with Reelkiln's settings and
// its own choice of threads) encoding frames that are already converted to YUV 4:2:0 in memory.
// Reading and converting happen before the clock starts; packets are counted and dropped.
//
//   reelkiln_floor_bench --input DIR [--preset medium] [--quality 23] [--fps 25]
//
// Prints "floor_seconds=S frames=N read_seconds=R convert_seconds=C", the last two the time one
// core spends reading and converting all frames before the clock starts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/dict.h>
}

#include "reelkiln/BmpReader.h"
#include "reelkiln/FfmpegPointers.h"
#include "reelkiln/FrameConverter.h"
#include "reelkiln/FrameSelector.h"

using namespace quintarn::reelkiln;

namespace {

struct DictionaryOwner {
    AVDictionary* dictionary = nullptr;
    ~DictionaryOwner() { av_dict_free(&dictionary); }
};

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "reelkiln_floor_bench: %s\n", message.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string input;
    std::string preset = "medium";
    int quality = 23;
    int fps = 25;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--input") {
            input = argv[i + 1];
        } else if (name == "--preset") {
            preset = argv[i + 1];
        } else if (name == "--quality") {
            quality = std::atoi(argv[i + 1]);
        } else if (name == "--fps") {
            fps = std::atoi(argv[i + 1]);
        } else {
            fail("unknown option " + name);
        }
    }
    if (input.empty()) {
        fail("usage: reelkiln_floor_bench --input DIR [--preset P] [--quality CRF] [--fps N]");
    }
    av_log_set_level(AV_LOG_ERROR);

    const FrameSelection selection = FrameSelector::select(input);
    if (selection.used.empty()) {
        fail("no frames in " + input);
    }
    std::vector<std::uint8_t> buffer;
    const BmpImage first = BmpReader::read(selection.used.front().path, buffer);
    const VideoGeometry geometry{first.width, first.height};
    FrameConverter converter(geometry);
    std::vector<AvFramePtr> pictures;
    for (std::size_t i = 0; i < selection.used.size(); ++i) {
        pictures.push_back(
            allocatePicture(geometry.codedWidth(), geometry.codedHeight(), AV_PIX_FMT_YUV420P));
        // Touch the memory now: Reelkiln reuses a few pictures, so first-touch page faults are
        // no part of its cost per frame.
        av_frame_make_writable(pictures.back().get());
        for (int plane = 0; plane < 3 && pictures.back()->buf[plane] != nullptr; ++plane) {
            std::memset(pictures.back()->buf[plane]->data, 0, pictures.back()->buf[plane]->size);
        }
    }
    // What Reelkiln's workers do for each frame, on one core, timed apart for the record.
    double readSeconds = 0;
    double convertSeconds = 0;
    for (std::size_t i = 0; i < selection.used.size(); ++i) {
        const auto readStart = std::chrono::steady_clock::now();
        const BmpImage image = BmpReader::read(selection.used[i].path, buffer);
        const auto convertStart = std::chrono::steady_clock::now();
        converter.convert(image, *pictures[i]);
        const auto convertEnd = std::chrono::steady_clock::now();
        readSeconds += std::chrono::duration<double>(convertStart - readStart).count();
        convertSeconds += std::chrono::duration<double>(convertEnd - convertStart).count();
    }

    const auto start = std::chrono::steady_clock::now();
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    AvCodecContextPtr codec(avcodec_alloc_context3(x264));
    codec->width = geometry.codedWidth();
    codec->height = geometry.codedHeight();
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational{1, fps};
    codec->framerate = AVRational{fps, 1};
    codec->colorspace = AVCOL_SPC_SMPTE170M;
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->thread_count = 0;
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // as for MP4
    DictionaryOwner options;
    av_dict_set(&options.dictionary, "preset", preset.c_str(), 0);
    av_dict_set(&options.dictionary, "crf", std::to_string(quality).c_str(), 0);
    if (avcodec_open2(codec.get(), x264, &options.dictionary) < 0) {
        fail("cannot open libx264");
    }
    AvPacketPtr packet(av_packet_alloc());
    int packets = 0;
    const auto drain = [&] {
        while (avcodec_receive_packet(codec.get(), packet.get()) == 0) {
            ++packets;
            av_packet_unref(packet.get());
        }
    };
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        pictures[i]->pts = static_cast<std::int64_t>(i);
        if (avcodec_send_frame(codec.get(), pictures[i].get()) < 0) {
            fail("encoding failed");
        }
        drain();
    }
    avcodec_send_frame(codec.get(), nullptr);
    drain();
    codec.reset();  // joins x264's threads: part of the encoder's time
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("floor_seconds=%.3f frames=%d read_seconds=%.3f convert_seconds=%.3f\n", seconds, packets,
                readSeconds, convertSeconds);
    return packets == static_cast<int>(pictures.size()) ? 0 : 1;
}

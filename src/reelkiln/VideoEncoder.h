#pragma once

#include "reelkiln/FfmpegPointers.h"
#include "reelkiln/VideoEncoderSettings.h"

#include <cstdint>
#include <filesystem>

namespace quintarn::reelkiln {

// Encodes pictures with libx264 into an MP4 file: H.264, YUV 4:2:0, one picture every
// 1/framesPerSecond seconds, the index (moov) moved to the front so that players and browsers can
// start before the whole file has arrived. Failures throw ReelkilnError; a file not finished is
// left to the caller to remove.
class VideoEncoder {
public:
    // Opens `file` for writing; `shownName` is the name errors mention (the file the user will
    // see, while `file` is its unfinished stand-in).
    VideoEncoder(const std::filesystem::path& file, const std::filesystem::path& shownName,
                 const VideoEncoderSettings& settings);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Encodes one picture (YUV 4:2:0 of the coded size) as the next frame; its timestamp is set here.
    void encode(AVFrame& picture);
    // Tells the encoder no more pictures come; it then gives out what it holds back (up to its
    // look-ahead, 40 frames at the medium preset) one frame at a time through writeReadyFrame().
    void endInput();
    // Writes the next frame the encoder has ready; false when it has none. After endInput() each
    // call encodes one frame held back, so a caller can show progress and stop between them.
    bool writeReadyFrame();
    // Completes the file: what is still held back, then the index.
    void finish();

    std::int64_t framesSent() const { return framesSent_; }
    // Frames whose encoded form is in the file. The encoder looks ahead, so this trails framesSent().
    std::int64_t framesWritten() const { return framesWritten_; }

private:
    void writePendingPackets();
    [[noreturn]] void failWriting(int errorCode) const;

    std::filesystem::path shownName_;
    AvCodecContextPtr codec_;
    AvOutputFormatContextPtr container_;
    AvPacketPtr packet_;
    AVStream* stream_ = nullptr;  // owned by container_
    std::int64_t framesSent_ = 0;
    std::int64_t framesWritten_ = 0;
    bool inputEnded_ = false;
};

}  // namespace quintarn::reelkiln

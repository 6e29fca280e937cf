#pragma once

#include "services/VideoStillSource.h"

#include <optional>
#include <string>

namespace quintarn {

// Reads the first frame of a video file with GStreamer, for the preview of the video save dialog.
class VideoStillReader final : public VideoStillSource {
public:
    // How long decoding may take before the file counts as having no picture, in milliseconds.
    // The dialog waits for it, so it stays short.
    static constexpr int kDefaultTimeoutMs = 2000;

    // The first frame of the file, scaled down (never up) to fit in maxWidthPixels x
    // maxHeightPixels with its aspect ratio kept. Nothing for a file that is no video GStreamer can
    // decode, or that takes longer than timeoutMs.
    static std::optional<VideoStill> firstFrame(const std::string& path, int maxWidthPixels,
                                                int maxHeightPixels, int timeoutMs = kDefaultTimeoutMs);

    // timeoutMs: how long one file's still may take before the file counts as having none.
    explicit VideoStillReader(int timeoutMs = kDefaultTimeoutMs) : timeoutMs_(timeoutMs) {}

    std::optional<VideoStill> stillOf(const std::string& path, int maxWidthPixels,
                                      int maxHeightPixels) override
    {
        return firstFrame(path, maxWidthPixels, maxHeightPixels, timeoutMs_);
    }

private:
    int timeoutMs_;
};

}  // namespace quintarn

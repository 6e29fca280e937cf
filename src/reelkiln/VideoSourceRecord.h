#pragma once

#include "reelkiln/FrameSelection.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quintarn::reelkiln {

// What a video was made from, kept in the MP4's own metadata: the first and last frame, their
// modification times and the number of frames. Frames of a run that goes on, or of a new run,
// differ in one of these, so an equal record means the video of these very frames exists.
class VideoSourceRecord {
public:
    std::string firstFrame;           // e.g. "TimeLapse_001.BMP"
    std::int64_t firstFrameTime = 0;  // nanoseconds since the epoch
    std::string lastFrame;
    std::int64_t lastFrameTime = 0;
    int frameCount = 0;
    int deflickerFrames = 0;  // 0: the frames as they were taken

    bool operator==(const VideoSourceRecord&) const = default;

    // The record of a video of `selection`'s frames (which must not be empty).
    static VideoSourceRecord of(const FrameSelection& selection, int deflickerFrames);

    // MP4 metadata keys and values; the muxer needs the "use_metadata_tags" flag to keep them.
    std::vector<std::pair<std::string, std::string>> metadata() const;

    // The record in `video`, or none when it has none or cannot be read.
    static std::optional<VideoSourceRecord> readFrom(const std::filesystem::path& video);

    // A video in `folder` made from the same frames the same way, or none.
    std::optional<std::filesystem::path> findVideoIn(const std::filesystem::path& folder) const;
};

}  // namespace quintarn::reelkiln

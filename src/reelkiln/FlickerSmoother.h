#pragma once

#include "reelkiln/FfmpegPointers.h"

#include <cstdint>

namespace quintarn::reelkiln {

// Evens out the brightness changes between frames that a webcam's changing exposure causes, with
// FFmpeg's own deflicker filter: each frame's brightness is moved toward the mean of a window of
// frames, so slow changes (a sunset) stay and quick ones (flicker) go. The filter looks ahead by
// the window, so frames come out later than they go in; finish() lets the last ones out.
// Failures throw ReelkilnError.
class FlickerSmoother {
public:
    // Pictures of width x height in YUV 4:2:0; windowFrames from 2 to 129 (the filter's range).
    FlickerSmoother(int width, int height, int windowFrames);
    FlickerSmoother(const FlickerSmoother&) = delete;
    FlickerSmoother& operator=(const FlickerSmoother&) = delete;

    // Hands in the next picture; the picture is referenced, not changed.
    void push(const AVFrame& picture);
    // No more pictures: what the filter still holds becomes available.
    void finish();
    // Takes the next smoothed picture into `picture` (unreferenced first); false when none is ready.
    bool pull(AVFrame& picture);

    static constexpr int smallestWindow = 2;
    static constexpr int largestWindow = 129;

private:
    AvFilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;  // owned by graph_
    AVFilterContext* sink_ = nullptr;    // owned by graph_
    std::int64_t framesIn_ = 0;
};

}  // namespace quintarn::reelkiln

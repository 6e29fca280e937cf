#pragma once

#include "reelkiln/EncodingObserver.h"
#include "reelkiln/EncodingOutcome.h"
#include "reelkiln/EncodingSettings.h"

#include <chrono>
#include <stop_token>

namespace quintarn::reelkiln {

// Makes one video of the latest run's frames: picks the frames, reads and converts them on
// worker threads while this thread encodes (through the deflicker filter when asked), and saves
// the video under a name that replaces nothing, with a record of the frames it was made from.
// When asked to, it finds the video made before from the same frames instead. However it ends,
// no unfinished file is left behind.
class EncodingJob {
public:
    EncodingJob(EncodingSettings settings, EncodingObserver& observer);

    // Runs to the end, or until `stop` is requested. Throws nothing.
    EncodingOutcome run(std::stop_token stop);

    // The name Reelkiln gives a video made at `when`, local time: TimeLapse_YYYYMMDD-HHMMSS.mp4.
    static std::string defaultVideoName(std::chrono::system_clock::time_point when);

private:
    EncodingOutcome encode(std::stop_token stop);

    EncodingSettings settings_;
    EncodingObserver& observer_;
};

}  // namespace quintarn::reelkiln

#pragma once

#include "base/FileLock.h"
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
// no unfinished file is left behind. One job at a time encodes a frames folder, in this process or
// any other: a second one (a double click on Stop, two started together) waits for the first and
// then shows the video it made, or makes it when the first one was cancelled.
class EncodingJob {
public:
    EncodingJob(EncodingSettings settings, EncodingObserver& observer);

    // Runs to the end, or until `stop` is requested. Throws nothing.
    EncodingOutcome run(std::stop_token stop);

    // The lock file in the frames folder that the one Reelkiln encoding them holds (see FileLock):
    // another waits until it is free, then finds the video made meanwhile or makes it.
    static constexpr const char* kFramesLockFileName = ".reelkiln-encoding.lock";

    // The name Reelkiln gives a video made at `when`, local time: TimeLapse_YYYYMMDD-HHMMSS.mp4.
    static std::string defaultVideoName(std::chrono::system_clock::time_point when);

private:
    EncodingOutcome encode(std::stop_token stop);
    // Waits while another Reelkiln encodes the same frames; false when stopped meanwhile.
    bool waitForTheFrames(FileLock& lock, std::stop_token stop);

    EncodingSettings settings_;
    EncodingObserver& observer_;
};

}  // namespace quintarn::reelkiln

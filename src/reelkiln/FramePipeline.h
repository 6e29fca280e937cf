#pragma once

#include "reelkiln/PreparedFrame.h"
#include "reelkiln/VideoGeometry.h"

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace quintarn::reelkiln {

class FrameConverter;

// Reads and converts frames on several threads while the encoder works, and hands them over in
// their order. Frame i goes into slot i % slotCount; a worker takes the next frame as soon as its
// slot is free again, so at most slotCount frames are held in memory, however long the run.
class FramePipeline {
public:
    // Prepares files[firstIndex] to the last one. workerCount 0 means one worker per core.
    FramePipeline(std::vector<std::filesystem::path> files, std::size_t firstIndex, VideoGeometry geometry,
                  unsigned workerCount);
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // Waits for frame `index`, taken in order from firstIndex on. The frame stays valid until
    // release(index).
    PreparedFrame& waitFor(std::size_t index);
    void release(std::size_t index);

    std::size_t slotCount() const { return slots_.size(); }
    unsigned workerCount() const { return static_cast<unsigned>(workers_.size()); }

private:
    enum class SlotState { Free, Working, Ready };
    struct Slot {
        SlotState state = SlotState::Free;
        PreparedFrame frame;
    };

    void work();
    void prepare(PreparedFrame& frame, FrameConverter& converter, std::vector<std::uint8_t>& fileBuffer);
    Slot& slotOf(std::size_t index) { return slots_[index % slots_.size()]; }

    const std::vector<std::filesystem::path> files_;
    const VideoGeometry geometry_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable frameReady_;
    std::condition_variable slotFreed_;
    std::size_t nextToPrepare_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace quintarn::reelkiln

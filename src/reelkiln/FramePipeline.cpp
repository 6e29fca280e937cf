/*
 * Worker threads read frame files and convert them into YUV pictures that are allocated once,
 * while the encoder thread takes the frames in order with waitFor and hands each slot back with
 * release. The slot states, nextToPrepare_ and stopping_ are shared, and are read or changed only
 * under mutex_. frameReady_ wakes the encoder. slotFreed_ wakes workers that wait for a slot or
 * for shutdown. A frame that cannot be read or converted still becomes Ready, with readable false
 * and the error text in problem, so waitFor returns for it as for any other frame.
 */
#include "reelkiln/FramePipeline.h"

#include "reelkiln/BmpReader.h"
#include "reelkiln/FrameConverter.h"

#include <algorithm>
#include <exception>

namespace quintarn::reelkiln {

FramePipeline::FramePipeline(std::vector<std::filesystem::path> files, std::size_t firstIndex,
                             VideoGeometry geometry, unsigned workerCount)
    : files_(std::move(files)), geometry_(geometry), nextToPrepare_(firstIndex)
{
    if (workerCount == 0) {
        // hardware_concurrency may report 0; max keeps at least one worker.
        workerCount = std::max(1u, std::thread::hardware_concurrency());
    }
    // Two slots a worker keep every worker busy while the encoder takes one frame after another.
    slots_.resize(2 * static_cast<std::size_t>(workerCount) + 2);
    for (Slot& slot : slots_) {
        // Each slot's picture is allocated once, at the coded size, and reused for every frame
        // that maps to that slot.
        slot.frame.picture =
            allocatePicture(geometry.codedWidth(), geometry.codedHeight(), AV_PIX_FMT_YUV420P);
    }
    workers_.reserve(workerCount);
    for (unsigned i = 0; i < workerCount; ++i) {
        workers_.emplace_back([this] { work(); });
    }
}

FramePipeline::~FramePipeline()
{
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so a worker that has just checked stopping_ is already waiting when
        // notify_all runs and cannot miss the wake-up.
        stopping_ = true;
    }
    slotFreed_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void FramePipeline::work()
{
    FrameConverter converter(geometry_);
    std::vector<std::uint8_t> fileBuffer;
    std::unique_lock lock(mutex_);
    while (!stopping_ && nextToPrepare_ < files_.size()) {
        const std::size_t index = nextToPrepare_;
        Slot& slot = slotOf(index);
        // With 10 slots, frame 13 maps to slot 3 and waits here until release(3).
        if (slot.state != SlotState::Free) {
            // The slot still holds the frame slots_.size() places earlier; wait for the encoder.
            slotFreed_.wait(lock);
            continue;
        }
        // The index is claimed before the lock is dropped, so no other worker prepares the same
        // frame.
        ++nextToPrepare_;
        slot.state = SlotState::Working;
        slot.frame.index = index;
        // Reading and converting run unlocked so the workers run in parallel; the Working state
        // keeps waitFor and other workers off this slot meanwhile.
        lock.unlock();
        prepare(slot.frame, converter, fileBuffer);
        lock.lock();
        slot.state = SlotState::Ready;
        frameReady_.notify_all();
    }
}

void FramePipeline::prepare(PreparedFrame& frame, FrameConverter& converter,
                            std::vector<std::uint8_t>& fileBuffer)
{
    // Reset first, because the slot still holds the previous frame's outcome.
    frame.readable = false;
    frame.problem.clear();
    try {
        const BmpImage image = BmpReader::read(files_[frame.index], fileBuffer);
        frame.sourceWidth = image.width;
        frame.sourceHeight = image.height;
        // The encoder may still hold a reference to this picture; then it gets a buffer of its own.
        if (av_frame_make_writable(frame.picture.get()) < 0) {
            // A failure here becomes an exception, so it is reported through problem like a read
            // error.
            throw std::bad_alloc();
        }
        converter.convert(image, *frame.picture);
        frame.readable = true;
    } catch (const std::exception& error) {
        frame.problem = error.what();
    }
}

PreparedFrame& FramePipeline::waitFor(std::size_t index)
{
    std::unique_lock lock(mutex_);
    Slot& slot = slotOf(index);
    // Ready alone is not enough: the index check makes sure the slot holds this frame and not
    // another frame that maps to the same slot.
    frameReady_.wait(lock, [&] { return slot.state == SlotState::Ready && slot.frame.index == index; });
    return slot.frame;
}

void FramePipeline::release(std::size_t index)
{
    {
        const std::lock_guard lock(mutex_);
        slotOf(index).state = SlotState::Free;
    }
    slotFreed_.notify_all();
}

}  // namespace quintarn::reelkiln

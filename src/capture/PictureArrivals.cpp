/*
 * Tracks a device's picture arrivals under one mutex. The streaming thread calls arrived() after
 * storing a picture; this feeds the exposure tracker until it settles and wakes every waiter.
 * recordFailure() keeps only the first failure and wakes the waiters too. Callers block on the
 * same condition variable and turn a failure, a missing picture or a stale one into CaptureError.
 */
#include "capture/PictureArrivals.h"

#include "capture/CaptureError.h"

#include <algorithm>
#include <cmath>

namespace quintarn {
namespace {

// How long pictures may stop coming before a save stops waiting for the exposure to settle.
constexpr auto kQuietWhileSettling = std::chrono::milliseconds(500);

}  // namespace

PictureArrivals::Clock::duration PictureArrivals::staleAfter(const VideoFormat& format)
{
    const double fps = format.framesPerSecond();
    // At 30 fps the interval is ceil(33.3) = 34 ms, so three intervals are 102 ms and the 2 s
    // floor wins. At 0.5 fps the interval is 2000 ms, which gives 6 s. An unknown rate (0 or less)
    // counts as one second, which gives 3 s.
    const auto frameInterval =
        std::chrono::milliseconds(fps > 0 ? static_cast<long>(std::ceil(1000.0 / fps)) : 1000);
    return std::max<Clock::duration>(kShortestStaleness, 3 * frameInterval);
}

bool PictureArrivals::measuringBrightness() const
{
    std::lock_guard lock(mutex_);
    return !exposure_.settled();
}

void PictureArrivals::arrived(std::optional<double> brightness)
{
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        if (!exposure_.settled()) {
            exposure_.add(brightness, now);
        }
        ++count_;
        newestTime_ = now;
    }
    arrivedSignal_.notify_all();
}

void PictureArrivals::awaitFirstPicture(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    arrivedSignal_.wait_for(lock, timeout, [&] { return failed_ || count_ > 0; });
    if (failed_) {
        throw CaptureError(failureMessage_);
    }
    if (count_ == 0) {
        // (timeout.count() + 999) / 1000 rounds up, so 1500 ms reads as 2 s.
        throw CaptureError("No picture from " + deviceName_ + " within " +
                           std::to_string((timeout.count() + 999) / 1000) + " s");
    }
}

void PictureArrivals::awaitSaveable(const SaveWait& wait, Clock::duration staleAfter)
{
    std::unique_lock lock(mutex_);
    // A settleFrames of 0 or less still waits for one picture, since there is nothing to save
    // without one.
    const auto least = static_cast<std::uint64_t>(std::max(1, wait.settleFrames));
    while (!failed_ && !(count_ >= least && (!wait.exposureSettles || exposure_.settled()))) {
        // Pictures that stop coming while the exposure settles bring no settled one: the newest
        // is taken (or found stale) once they have been quiet a while.
        const auto until = count_ >= least ? std::min(wait.settleDeadline, newestTime_ + kQuietWhileSettling)
                                           : wait.settleDeadline;
        const auto now = Clock::now();
        if (now >= until) {
            break;
        }
        if (!wait.whileWaiting) {
            arrivedSignal_.wait_until(lock, until);
            continue;
        }
        // With a callback the wait is cut into slices, so whileWaiting runs at least every
        // kWaitSlice. The lock is dropped around the call so that the streaming thread can keep
        // reporting arrivals.
        arrivedSignal_.wait_until(lock, std::min(until, now + kWaitSlice));
        lock.unlock();
        wait.whileWaiting();
        lock.lock();
    }
    if (failed_) {
        throw CaptureError(failureMessage_);  // names the device
    }
    if (count_ == 0) {
        throw CaptureError("No picture from " + deviceName_ + " yet");
    }
    const auto silent = Clock::now() - newestTime_;
    if (silent > staleAfter) {
        const auto silentSeconds = std::chrono::duration_cast<std::chrono::seconds>(silent).count();
        throw CaptureError("No new picture from " + deviceName_ + " for " + std::to_string(silentSeconds) +
                           " s");
    }
}

PictureArrivals::Clock::duration PictureArrivals::silentFor() const
{
    std::lock_guard lock(mutex_);
    return Clock::now() - newestTime_;
}

void PictureArrivals::recordFailure(const std::string& message)
{
    {
        std::lock_guard lock(mutex_);
        // Later failures are dropped, so the message keeps naming the first cause.
        if (failed_) {
            return;
        }
        failureMessage_ = message;
        failed_ = true;
    }
    arrivedSignal_.notify_all();
}

bool PictureArrivals::failed() const
{
    std::lock_guard lock(mutex_);
    return failed_;
}

std::string PictureArrivals::failureMessage() const
{
    std::lock_guard lock(mutex_);
    return failureMessage_;
}

}  // namespace quintarn

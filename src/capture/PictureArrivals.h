#pragma once

#include "capture/ExposureSettling.h"
#include "capture/VideoFormat.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace quintarn {

// How a running device's pictures arrive, for saving the newest one: how many came and when the
// newest did, whether the picture has settled since connecting (ExposureSettling), and a failure,
// recorded from whichever thread learns of it first so that a caller waiting for a picture learns
// of it at once. The pictures themselves are the caller's: it stores one before telling of it
// here, so whoever is woken finds it.
class PictureArrivals {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kShortestStaleness = std::chrono::seconds(2);

    // `deviceName` names the device in the descriptions of failures.
    explicit PictureArrivals(std::string deviceName) : deviceName_(std::move(deviceName)) {}
    PictureArrivals(const PictureArrivals&) = delete;
    PictureArrivals& operator=(const PictureArrivals&) = delete;

    // How long a device delivering `format` may send nothing before its newest picture counts as
    // stale: kShortestStaleness, or three of its frame intervals if longer.
    static Clock::duration staleAfter(const VideoFormat& format);

    // On the streaming thread: whether the next picture's brightness is wanted (until settled).
    bool measuringBrightness() const;
    // On the streaming thread, once the picture is stored: it arrived; `brightness` as measured
    // (empty: not measured, or cannot be).
    void arrived(std::optional<double> brightness);

    // Waits until a first picture arrived or the device failed, at most `timeout`. Throws
    // CaptureError with the failure, or when no picture came in time.
    void awaitFirstPicture(std::chrono::milliseconds timeout);

    // Returns once the newest picture may be saved. After connecting it waits (until
    // `settleDeadline`) for at least `settleFrames` pictures and for the picture's brightness to
    // settle; once settled nothing is waited for. Throws CaptureError when the device failed, sent
    // no picture, or has sent none for longer than `staleAfter`: a device that has delivered before
    // and now sends nothing fails at once rather than holding up the window, and saving its old
    // picture again would hide that it stopped.
    void awaitSaveable(int settleFrames, Clock::time_point settleDeadline, Clock::duration staleAfter);

    // How long since the newest picture arrived (since this object was made, before the first).
    Clock::duration silentFor() const;

    void recordFailure(const std::string& message);
    bool failed() const;
    std::string failureMessage() const;

private:
    std::string deviceName_;
    mutable std::mutex mutex_;
    std::condition_variable arrivedSignal_;
    ExposureSettling exposure_;
    std::uint64_t count_ = 0;
    Clock::time_point newestTime_ = Clock::now();
    bool failed_ = false;
    std::string failureMessage_;
};

}  // namespace quintarn

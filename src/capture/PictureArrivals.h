#pragma once

#include "capture/ExposureSettling.h"
#include "capture/VideoFormat.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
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

    // At most this long between two calls of SaveWait::whileWaiting (40 times a second).
    static constexpr std::chrono::milliseconds kWaitSlice{25};

    // What a save waits for after connecting.
    struct SaveWait {
        int settleFrames = 1;  // pictures to let pass at least
        // Whether the picture's brightness must settle first: a camera's automatic exposure opens
        // up after it starts; a synthetic picture (a test pattern) has no exposure to wait for.
        bool exposureSettles = true;
        Clock::time_point settleDeadline{};  // waits no longer than this for a settled picture
        // Called on the waiting thread, without any lock held, at least every kWaitSlice while the
        // save waits: the caller holds the window's thread and draws the preview meanwhile.
        std::function<void()> whileWaiting;
    };

    // Returns once the newest picture may be saved. After connecting it waits (until
    // `wait.settleDeadline`) for at least `wait.settleFrames` pictures and, where the exposure
    // settles, for the picture's brightness to settle; once settled nothing is waited for. Throws
    // CaptureError when the device failed, sent no picture, or has sent none for longer than
    // `staleAfter`: a device that has delivered before and now sends nothing fails at once rather
    // than holding up the window, and saving its old picture again would hide that it stopped.
    void awaitSaveable(const SaveWait& wait, Clock::duration staleAfter);
    // The same for a camera, with nothing to do while it waits.
    void awaitSaveable(int settleFrames, Clock::time_point settleDeadline, Clock::duration staleAfter)
    {
        awaitSaveable(SaveWait{settleFrames, true, settleDeadline, {}}, staleAfter);
    }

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

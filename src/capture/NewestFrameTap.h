#pragma once

#include "capture/GstPointers.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <gst/app/gstappsink.h>
#include <mutex>
#include <string>

namespace quintarn {

// The newest picture of a running pipeline, kept for the next save: an appsink on a branch of
// the tee that holds one picture in whatever format the tee passes (32-bit BGRx while live, the
// device's own during a capture). Nothing is converted here: pictures arrive 30 times a second
// and are saved at most every few seconds, so the conversion to a bitmap's rows waits for a save.
//
// It is also where a failure of the pipeline is recorded, from whichever thread learns of it
// first, so a caller waiting for a picture learns of the failure at once.
class NewestFrameTap {
public:
    using Clock = std::chrono::steady_clock;

    // `deviceName` names the device in the descriptions of failures.
    explicit NewestFrameTap(std::string deviceName) : deviceName_(std::move(deviceName)) {}
    NewestFrameTap(const NewestFrameTap&) = delete;
    NewestFrameTap& operator=(const NewestFrameTap&) = delete;

    // Adds the appsink to `bin` behind `tee`.
    void attach(GstBin* bin, GstElement* tee);

    // Waits until a first picture arrived or the pipeline failed, at most `timeout`. Throws
    // CaptureError with the failure, or when no picture came in time.
    void awaitFirstPicture(std::chrono::milliseconds timeout);

    // The newest picture for a save. Waits (until `settleDeadline`) only for the first
    // `settleFrames` pictures after connecting, while a camera's exposure settles; a device that
    // has delivered before and now sends nothing fails at once, when its newest picture is older
    // than `staleAfter`, rather than holding up the window. Throws CaptureError with what is wrong.
    GstSamplePtr newest(int settleFrames, Clock::time_point settleDeadline, Clock::duration staleAfter);

    // How long since the newest picture arrived (since the tap was made, before the first).
    Clock::duration silentFor() const;

    void recordFailure(const std::string& message);
    bool failed() const;
    std::string failureMessage() const;

private:
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer self);

    std::string deviceName_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    GstSamplePtr newest_;
    std::uint64_t count_ = 0;
    Clock::time_point newestTime_ = Clock::now();
    bool failed_ = false;
    std::string failureMessage_;
};

}  // namespace quintarn

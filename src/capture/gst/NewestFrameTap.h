#pragma once

#include "capture/PictureArrivals.h"
#include "capture/gst/GstPointers.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <gst/app/gstappsink.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quintarn {

// The newest picture of a running pipeline, kept for the next save: an appsink on a branch of
// the tee that holds one picture in whatever format the tee passes (32-bit BGRx while live, the
// device's own during a capture). Nothing is converted here: pictures arrive 30 times a second
// and are saved at most every few seconds, so the conversion to a bitmap's rows waits for a save.
//
// A camera's MJPEG pictures may arrive damaged; the decoder still makes pictures of them. So the
// compressed pictures of the last few decoded ones are kept too (noteCompressed), and a save takes
// the newest picture whose JPEG checks out whole (JpegIntegrity), else the last one that did.
//
// It is also where a failure of the pipeline is recorded (see PictureArrivals, which counts the
// pictures and waits for them), so a caller waiting for a picture learns of the failure at once.
class NewestFrameTap {
public:
    using Clock = std::chrono::steady_clock;

    // `deviceName` names the device in the descriptions of failures.
    explicit NewestFrameTap(std::string deviceName)
        : deviceName_(deviceName), arrivals_(std::move(deviceName))
    {
    }
    NewestFrameTap(const NewestFrameTap&) = delete;
    NewestFrameTap& operator=(const NewestFrameTap&) = delete;

    // Adds the appsink to `bin` behind `tee`.
    void attach(GstBin* bin, GstElement* tee);

    // Waits until a first picture arrived or the pipeline failed, at most `timeout`. Throws
    // CaptureError with the failure, or when no picture came in time.
    void awaitFirstPicture(std::chrono::milliseconds timeout) { arrivals_.awaitFirstPicture(timeout); }

    // Keeps a copy of a compressed (JPEG) picture from before the decoder, for the check of the
    // decoded picture with its timestamp. Called on the streaming thread.
    void noteCompressed(GstBuffer* jpeg);

    // The newest undamaged picture for a save, once PictureArrivals::awaitSaveable lets it be
    // saved. Throws CaptureError with what is wrong.
    GstSamplePtr newest(const PictureArrivals::SaveWait& wait, Clock::duration staleAfter);

    // How long since the newest picture arrived (since the tap was made, before the first).
    Clock::duration silentFor() const { return arrivals_.silentFor(); }

    void recordFailure(const std::string& message) { arrivals_.recordFailure(message); }
    bool failed() const { return arrivals_.failed(); }
    std::string failureMessage() const { return arrivals_.failureMessage(); }

private:
    struct Compressed {
        GstClockTime timestamp = GST_CLOCK_TIME_NONE;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    };

    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer self);
    // The newest of the recent pictures whose JPEG is whole; the newest picture when the device
    // sends no JPEG. Called without the lock held: the check of a picture takes milliseconds.
    GstSamplePtr newestWhole(std::vector<GstSamplePtr> recent, std::vector<Compressed> compressed,
                             Clock::duration staleAfter);

    std::string deviceName_;
    PictureArrivals arrivals_;
    std::mutex mutex_;  // guards the pictures below
    GstSamplePtr newest_;
    std::deque<GstSamplePtr> recent_;    // newest last; kept only while JPEGs arrive
    std::deque<Compressed> compressed_;  // newest last
    GstSamplePtr lastWhole_;             // the last picture a save found whole
    Clock::time_point lastWholeTime_{};
};

}  // namespace quintarn

#pragma once

#include "base/win32/ComPtr.h"
#include "capture/PictureArrivals.h"
#include "capture/PreviewDelivery.h"
#include "capture/PreviewRateLimit.h"
#include "capture/VideoFormat.h"
#include "capture/mf/ReaderCallback.h"
#include "capture/mf/ReaderListener.h"
#include "capture/mf/SamplePicture.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <mutex>
#include <string>
#include <vector>

namespace quintarn {

// One device's pictures through Media Foundation's source reader, asynchronous: the reader's
// threads hand each picture here, which keeps the newest for saves, hands pictures to the
// preview (PreviewDelivery, at most PreviewRateLimit's rate) and asks for the next.
//
// Pictures are made into 32-bit BGRX rows by BgrxConversion where it knows the device's format
// (raw RGB and YUV, as webcams send them), and by MF's video processing otherwise (Motion-JPEG and
// other compressed formats need MF's decoders); the newest is kept as the reader gave it and
// converted only for a save, as saves are rare and pictures come 30 times a second.
//
// A failure of the reader (the device lost, a decoder missing) is recorded in PictureArrivals,
// so saves report it and the device session's watch tells it as OnError.
class MfCaptureStream final : private ReaderListener {
public:
    // Makes the reader over `source`, which the stream shuts down when it goes. Throws
    // CaptureError when MF cannot read it.
    MfCaptureStream(ComPtr<IMFMediaSource> source, std::string deviceName);
    ~MfCaptureStream() override;
    MfCaptureStream(const MfCaptureStream&) = delete;
    MfCaptureStream& operator=(const MfCaptureStream&) = delete;

    // The formats the device offers (its native media types), in VideoFormatOrder.
    const std::vector<VideoFormat>& formats() const { return formats_; }

    // Starts pictures in `format`, one of formats(), and waits for the first one, at most
    // `timeout` (none for zero). Throws CaptureError when the device refuses the format, cannot
    // be shown in it, or sends nothing in time.
    void start(const VideoFormat& format, std::chrono::milliseconds timeout);
    const VideoFormat& format() const { return format_; }

    // The newest picture for a save; see PictureArrivals::awaitSaveable. Throws CaptureError.
    std::shared_ptr<const PreviewImage> newestPicture(const PictureArrivals::SaveWait& wait);

    bool failed() const { return arrivals_.failed(); }
    std::string failureMessage() const { return arrivals_.failureMessage(); }
    std::chrono::steady_clock::duration silentFor() const { return arrivals_.silentFor(); }

    PreviewDelivery& preview() { return preview_; }
    void setPreviewFramesPerSecond(int framesPerSecond) { previewRate_.setFramesPerSecond(framesPerSecond); }

    // The device's own source, for its controls (IAMVideoProcAmp, IAMCameraControl).
    IMFMediaSource* source() const { return source_.get(); }

private:
    void sampleRead(HRESULT status, DWORD flags, LONGLONG timestamp, IMFSample* sample) override;
    void flushed() override;
    void listFormats();
    ComPtr<IMFMediaType> nativeTypeFor(const VideoFormat& format);
    void chooseOutput(const VideoFormat& format, IMFMediaType* nativeType);
    void requestNext();
    void stop();

    std::string deviceName_;
    ComPtr<IMFMediaSource> source_;
    ComPtr<ReaderCallback> callback_;
    ComPtr<IMFSourceReader> reader_;
    std::vector<VideoFormat> formats_;
    VideoFormat format_;
    SamplePicture::Layout layout_;
    PictureArrivals arrivals_;
    PreviewDelivery preview_{true};
    PreviewRateLimit previewRate_{30};
    bool reading_ = false;    // a read was asked for: stopping must wait for the reader to let go of it
    bool delivered_ = false;  // read and written on the reader's threads, one read at a time

    std::mutex mutex_;  // guards what follows
    std::condition_variable flushedSignal_;
    ComPtr<IMFSample> newest_;
    bool stopping_ = false;
    bool flushed_ = false;
};

}  // namespace quintarn

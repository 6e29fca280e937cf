/*
 * Drives one device's source reader asynchronously. The constructor makes the reader with this
 * stream's callback and lists the device's formats. start picks the native and output types and
 * issues the first ReadSample. Each completed read arrives in sampleRead on a reader thread, which
 * keeps the sample, measures or previews it when asked and requests the next. A mutex guards the
 * newest sample and the stopping and flushed flags that the caller's thread and the reader's
 * share. stop, run by the destructor, marks stopping, flushes and waits for the flush, then
 * detaches the callback and releases the reader before shutting down the source.
 */
#include "capture/mf/MfCaptureStream.h"

#include "capture/CaptureError.h"
#include "capture/PackedBgrBrightness.h"
#include "capture/VideoFormatOrder.h"
#include "capture/mf/BgrxConversion.h"
#include "capture/mf/MediaFoundationLibrary.h"
#include "capture/mf/MfError.h"
#include "capture/mf/MfVideoTypes.h"

#include <mfapi.h>
#include <mferror.h>

namespace quintarn {
namespace {

constexpr DWORD kVideoStream = static_cast<DWORD>(MF_SOURCE_READER_FIRST_VIDEO_STREAM);
// How long stopping waits for the reader to let go of its pending read.
constexpr auto kFlushTimeout = std::chrono::seconds(5);

PackedBgrFrame framed(const PreviewImage& image)
{
    return {image.pixels.data(), image.width, image.height, image.strideBytes, 4};
}

}  // namespace

MfCaptureStream::MfCaptureStream(ComPtr<IMFMediaSource> source, std::string deviceName)
    : deviceName_(std::move(deviceName)), source_(std::move(source)), arrivals_(deviceName_)
{
    const std::string what = "Cannot read pictures from " + deviceName_;
    callback_ = ReaderCallback::create(*this);
    ComPtr<IMFAttributes> attributes;
    // The 3 is the initial size of the attribute store, matching the three attributes set below.
    MfError::check(MediaFoundationLibrary::forProcess().createAttributes(attributes.put(), 3), what);
    MfError::check(attributes->SetUnknown(MF_SOURCE_READER_ASYNC_CALLBACK, callback_.get()), what);
    // Decoders and the colour converter for formats BgrxConversion does not read.
    MfError::check(attributes->SetUINT32(MF_SOURCE_READER_ENABLE_VIDEO_PROCESSING, TRUE), what);
    // The stream shuts the source down itself, after the reader has let go of it.
    MfError::check(attributes->SetUINT32(MF_SOURCE_READER_DISCONNECT_MEDIASOURCE_ON_SHUTDOWN, TRUE), what);
    try {
        MfError::check(MediaFoundationLibrary::forProcess().createSourceReaderFromMediaSource(
                           source_.get(), attributes.get(), reader_.put()),
                       what);
        listFormats();
    } catch (...) {
        callback_->detach();
        reader_.reset();
        source_->Shutdown();
        throw;
    }
}

MfCaptureStream::~MfCaptureStream()
{
    stop();
}

void MfCaptureStream::listFormats()
{
    std::vector<VideoFormat> listed;
    for (DWORD index = 0;; ++index) {
        ComPtr<IMFMediaType> type;
        const HRESULT result = reader_->GetNativeMediaType(kVideoStream, index, type.put());
        // The end of the list; any other failure goes to MfError::check with the device's name.
        if (result == MF_E_NO_MORE_TYPES) {
            break;
        }
        MfError::check(result, "Cannot read the formats of " + deviceName_);
        const VideoFormat format = MfVideoTypes::formatOf(type.get());
        // Native types that formatOf cannot describe come back with no pixel format and are left
        // out.
        if (!format.pixelFormat.empty()) {
            listed.push_back(format);
        }
    }
    formats_ = VideoFormatOrder::of(listed);
}

ComPtr<IMFMediaType> MfCaptureStream::nativeTypeFor(const VideoFormat& format)
{
    for (DWORD index = 0;; ++index) {
        ComPtr<IMFMediaType> type;
        // Any failure, the end of the list included, means no native type matches the requested
        // format.
        if (FAILED(reader_->GetNativeMediaType(kVideoStream, index, type.put()))) {
            throw CaptureError(deviceName_ + " does not offer " + format.describe());
        }
        if (MfVideoTypes::formatOf(type.get()) == format) {
            return type;
        }
    }
}

void MfCaptureStream::chooseOutput(const VideoFormat& format, IMFMediaType* nativeType)
{
    const std::string what = "Cannot show " + deviceName_ + " in " + format.describe();
    if (BgrxConversion::converts(format.pixelFormat)) {
        // The reader hands out the native samples unchanged, and SamplePicture converts them to
        // BGRX itself.
        MfError::check(reader_->SetCurrentMediaType(kVideoStream, nullptr, nativeType), what);
        return;
    }
    ComPtr<IMFMediaType> bgrx = MfVideoTypes::typeFor(
        {"BGRx", format.width, format.height, format.fpsNumerator, format.fpsDenominator});
    // The native type picks the device's format; the BGRx output type set next makes the reader
    // decode and convert to it.
    MfError::check(reader_->SetCurrentMediaType(kVideoStream, nullptr, nativeType), what);
    MfError::check(reader_->SetCurrentMediaType(kVideoStream, nullptr, bgrx.get()), what);
    // A reader without video processing may take another native format that is already RGB
    // rather than converting: that would be another format than the one chosen.
    ComPtr<IMFMediaType> native;
    MfError::check(
        reader_->GetNativeMediaType(kVideoStream, MF_SOURCE_READER_CURRENT_TYPE_INDEX, native.put()), what);
    if (!(MfVideoTypes::formatOf(native.get()) == format)) {
        throw CaptureError(what + ": this system has no decoder for " + format.pixelFormat);
    }
}

void MfCaptureStream::start(const VideoFormat& format, std::chrono::milliseconds timeout)
{
    const ComPtr<IMFMediaType> nativeType = nativeTypeFor(format);
    chooseOutput(format, nativeType.get());
    ComPtr<IMFMediaType> output;
    MfError::check(reader_->GetCurrentMediaType(kVideoStream, output.put()),
                   "Cannot show " + deviceName_ + " in " + format.describe());
    // The layout of the samples the reader will hand out, used by every later conversion of this
    // stream's samples.
    layout_ = SamplePicture::layoutOf(output.get());
    format_ = format;
    // The device starts with the first request for a picture.
    const HRESULT requested = reader_->ReadSample(kVideoStream, 0, nullptr, nullptr, nullptr, nullptr);
    MfError::check(requested, "Cannot start " + deviceName_ + " in " + format.describe());
    // Set only once a read is pending, so stop flushes only a reader that has one.
    reading_ = true;
    if (timeout.count() > 0) {
        arrivals_.awaitFirstPicture(timeout);
    }
}

void MfCaptureStream::requestNext()
{
    const HRESULT requested = reader_->ReadSample(kVideoStream, 0, nullptr, nullptr, nullptr, nullptr);
    if (FAILED(requested)) {
        // This runs on a reader thread, so the failure is recorded for the watch and for saves
        // instead of being thrown.
        arrivals_.recordFailure(deviceName_ + " stopped: " + MfError::describe(requested));
    }
}

void MfCaptureStream::sampleRead(HRESULT status, DWORD flags, LONGLONG timestamp, IMFSample* sample)
{
    {
        std::lock_guard lock(mutex_);
        // A read that finishes while stop runs is dropped, and no further read is asked for.
        if (stopping_) {
            return;
        }
    }
    if (FAILED(status) || (flags & MF_SOURCE_READERF_ERROR) != 0) {
        arrivals_.recordFailure(deviceName_ + (delivered_ ? " stopped: " : " could not be started: ") +
                                MfError::describe(FAILED(status) ? status : E_FAIL));
        return;
    }
    if ((flags & MF_SOURCE_READERF_ENDOFSTREAM) != 0) {
        arrivals_.recordFailure(deviceName_ + " stopped sending pictures");
        return;
    }
    if (sample != nullptr) {
        // Converted only when someone looks: the brightness until it settles, a shown preview.
        const bool measure = arrivals_.measuringBrightness();
        // Media Foundation timestamps count 100-nanosecond units, so the product is in
        // nanoseconds: 1 second, 10,000,000 units, becomes 1,000,000,000.
        const bool show = preview_.enabled() && preview_.watched() && previewRate_.admits(timestamp * 100);
        std::optional<double> brightness;
        try {
            if (measure || show) {
                std::shared_ptr<const PreviewImage> picture = SamplePicture::toBgrx(sample, layout_);
                if (measure) {
                    brightness = PackedBgrBrightness::of(framed(*picture));
                }
                if (show) {
                    preview_.deliver(std::move(picture));
                }
            }
        } catch (const CaptureError& error) {
            // A failed conversion is recorded and returns before requestNext, so no next read is
            // requested.
            arrivals_.recordFailure(error.description());
            return;
        }
        {
            std::lock_guard lock(mutex_);
            // The sample is kept with its own reference, released when the next sample replaces it
            // or stop clears it.
            newest_ = ComPtr<IMFSample>::share(sample);
        }
        delivered_ = true;
        arrivals_.arrived(brightness);
    }
    // Also reached for a successful read that carries no sample, so reading goes on.
    requestNext();
}

void MfCaptureStream::flushed()
{
    {
        std::lock_guard lock(mutex_);
        flushed_ = true;
    }
    flushedSignal_.notify_all();
}

std::shared_ptr<const PreviewImage> MfCaptureStream::newestPicture(const PictureArrivals::SaveWait& wait)
{
    // Waits, or throws, before reading newest_, so the sample taken is one the wait accepted.
    arrivals_.awaitSaveable(wait, PictureArrivals::staleAfter(format_));
    ComPtr<IMFSample> newest;
    {
        std::lock_guard lock(mutex_);
        newest = newest_;
    }
    // The conversion runs outside the lock, on the reference copied under it.
    return SamplePicture::toBgrx(newest.get(), layout_);
}

void MfCaptureStream::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Without a pending read there is nothing to flush and no flush report to wait for.
    if (reading_ && SUCCEEDED(reader_->Flush(kVideoStream))) {
        // The pending read is cancelled; wait until the reader says so, so that nothing of this
        // stream runs on its threads afterwards.
        std::unique_lock lock(mutex_);
        // Gives up after kFlushTimeout, five seconds, if the reader never reports the flush.
        flushedSignal_.wait_for(lock, kFlushTimeout, [&] { return flushed_; });
    }
    callback_->detach();
    {
        std::lock_guard lock(mutex_);
        // The sample is released before the reader that produced it.
        newest_.reset();
    }
    reader_.reset();
    if (source_) {
        source_->Shutdown();
    }
}

}  // namespace quintarn

/*
 * Implements the Media Foundation device session on top of DeviceSessionOf by opening each
 * device's MfCaptureStream and caching every device's formats. Besides the running stream
 * (stream_), it keeps at most one stream opened only to read formats (probed_). startDevice takes
 * that stream over when the same device starts, so the device is not opened twice. Each time a
 * stream is destroyed, its device's deactivate() is called right after, matching deactivate()'s
 * rule that it comes once the source is done. watchOverConnectedDevice() turns stream failures
 * into reports and drives restarts.
 */
#include "capture/mf/MfDeviceSession.h"

#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"

namespace quintarn {

MfDeviceSession::MfDeviceSession(std::vector<std::shared_ptr<MfVideoDevice>> devices, CaptureEvents& events,
                                 const CaptureSettings& settings, Timeouts timeouts)
    : DeviceSessionOf(std::move(devices), events, settings, timeouts)
{
}

MfDeviceSession::~MfDeviceSession()
{
    // release() only drops the running stream; a stream kept for reading formats is closed
    // separately here.
    release();
    if (probed_) {
        probed_.reset();
        devices_[static_cast<std::size_t>(probedIndex_)]->deactivate();
    }
}

void MfDeviceSession::connectFirstWorking()
{
    std::string firstFailure;
    // The loop stops as soon as one device connects, because connectedIndex() then turns
    // non-negative.
    for (std::size_t index = 0; index < devices_.size() && connectedIndex() < 0; ++index) {
        const int at = static_cast<int>(index);
        try {
            start(at, firstFormatOf(at));
        } catch (const CaptureError& error) {
            const std::string failure =
                "Could not connect to " + devices_[index]->displayName() + ": " + error.description();
            // Only the first failure is kept; later devices' reasons are dropped.
            firstFailure = firstFailure.empty() ? failure : firstFailure;
        }
    }
    // When device 0 fails and device 1 connects, OnError still tells device 0's reason, but
    // lastFailure_ is left as it was.
    if (!firstFailure.empty()) {
        // The first device is the one the user meant; its reason is the one to tell.
        if (connectedIndex() < 0) {
            lastFailure_ = firstFailure;
        }
        events_.OnError(CaptureErrorCode::kConnectFailed, firstFailure);
    }
}

std::vector<VideoFormat> MfDeviceSession::formatsOf(int index)
{
    // A cached entry is returned without opening anything.
    const auto known = formats_.find(index);
    if (known != formats_.end()) {
        return known->second;
    }
    // Only one device is held open for probing at a time: probing device 0 and then device 2
    // closes device 0's stream first.
    if (probed_) {
        probed_.reset();
        devices_[static_cast<std::size_t>(probedIndex_)]->deactivate();
    }
    // If openStream throws, the exception leaves this method with nothing cached, so a later call
    // tries again.
    probed_ = openStream(index);
    probedIndex_ = index;
    formats_[index] = probed_->formats();
    return formats_[index];
}

VideoFormat MfDeviceSession::firstFormatOf(int index)
{
    // Reading a device's formats opens it.
    const std::vector<VideoFormat> offered = formatsOf(index);
    if (offered.empty()) {
        throw CaptureError(deviceName(index) + " offers no picture format");
    }
    // Each device chooses among its own offered formats.
    return device(index).defaultFormat(offered);
}

void MfDeviceSession::release()
{
    releaseControls();
    if (stream_) {
        stream_.reset();
        connectedDevice()->deactivate();
    }
}

std::unique_ptr<MfCaptureStream> MfDeviceSession::openStream(int index)
{
    const auto& device = devices_[static_cast<std::size_t>(index)];
    try {
        // The catch covers a failing activate() as well as a failing stream constructor, and lets
        // go of whatever activation began.
        return std::make_unique<MfCaptureStream>(device->activate(), device->displayName());
    } catch (const CaptureError&) {
        device->deactivate();
        throw;
    }
}

void MfDeviceSession::startDevice(int index, const VideoFormat& format,
                                  std::chrono::milliseconds firstPictureTimeout, RestartCount count)
{
    std::unique_ptr<MfCaptureStream> stream;
    // Reusing the probe stream empties probed_, so the destructor and formatsOf no longer close
    // it.
    if (probed_ && probedIndex_ == index) {
        stream = std::move(probed_);
    } else {
        stream = openStream(index);
    }
    try {
        stream->start(format, firstPictureTimeout);
    } catch (const CaptureError&) {
        stream.reset();
        devices_[static_cast<std::size_t>(index)]->deactivate();
        throw;
    }
    // The cache is refreshed from the stream that actually started.
    formats_[index] = stream->formats();
    stream_ = std::move(stream);
    // The sink and preview settings are applied before becameConnected reports the connection.
    stream_->preview().setSink(previewSink_);
    applySettings();
    becameConnected(index, format, count);
}

std::unique_ptr<DeviceControlSet> MfDeviceSession::runningControls()
{
    return connectedDevice()->controls(stream_->source());
}

std::optional<MfDeviceSession::Clock::duration> MfDeviceSession::silentFor() const
{
    // Returns nullopt when no stream runs.
    return stream_ ? std::optional(stream_->silentFor()) : std::nullopt;
}

void MfDeviceSession::showPreviewOn(PreviewSink* sink)
{
    if (stream_) {
        stream_->preview().setSink(sink);
    }
}

void MfDeviceSession::applySettings()
{
    if (stream_) {
        stream_->setPreviewFramesPerSecond(settings_.display.previewFramesPerSecond);
        stream_->preview().setEnabled(settings_.display.previewEnabled);
    }
}

std::shared_ptr<const PreviewImage> MfDeviceSession::newestPictureFor(const std::string& path)
{
    // The flag tells pictureForSave whether a stream runs; the lambda lets the device's
    // settleFrames() pictures pass before taking the newest.
    return pictureForSave(path, stream_ != nullptr, [this](Clock::time_point settledBy) {
        return stream_->newestPicture(connectedDevice()->settleFrames(), settledBy);
    });
}

void MfDeviceSession::watchOverConnectedDevice()
{
    // The failure flag is set on the reader's threads and read here on the window's thread.
    if (stream_ && stream_->failed()) {
        lastFailure_ = stream_->failureMessage();
        reportLoss(lastFailure_);
    }
    // Restarts are checked on every call, whether or not a failure was reported.
    restartWhenDue();
}

}  // namespace quintarn

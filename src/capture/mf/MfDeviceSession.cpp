#include "capture/mf/MfDeviceSession.h"

#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"

namespace quintarn {

MfDeviceSession::MfDeviceSession(std::vector<std::shared_ptr<MfVideoDevice>> devices, CaptureEvents& events,
                                 const CaptureSettings& settings, Timeouts timeouts)
    : devices_(std::move(devices)), events_(events), settings_(settings), timeouts_(timeouts)
{
}

MfDeviceSession::~MfDeviceSession()
{
    release();
    if (probed_) {
        probed_.reset();
        devices_[static_cast<std::size_t>(probedIndex_)]->deactivate();
    }
}

void MfDeviceSession::connectFirstWorking()
{
    std::string firstFailure;
    for (std::size_t index = 0; index < devices_.size() && connectedIndex_ < 0; ++index) {
        const int at = static_cast<int>(index);
        try {
            const std::vector<VideoFormat> offered = formatsOf(at);
            if (offered.empty()) {
                throw CaptureError(devices_[index]->displayName() + " offers no picture format");
            }
            start(at, devices_[index]->defaultFormat(offered));
        } catch (const CaptureError& error) {
            const std::string failure =
                "Could not connect to " + devices_[index]->displayName() + ": " + error.description();
            firstFailure = firstFailure.empty() ? failure : firstFailure;
        }
    }
    if (!firstFailure.empty()) {
        // The first device is the one the user meant; its reason is the one to tell.
        if (connectedIndex_ < 0) {
            lastFailure_ = firstFailure;
        }
        events_.OnError(CaptureErrorCode::kConnectFailed, firstFailure);
    }
}

std::shared_ptr<MfVideoDevice> MfDeviceSession::connectedDevice() const
{
    return connectedIndex_ >= 0 ? devices_[static_cast<std::size_t>(connectedIndex_)] : nullptr;
}

std::vector<VideoFormat> MfDeviceSession::formatsOf(int index)
{
    const auto known = formats_.find(index);
    if (known != formats_.end()) {
        return known->second;
    }
    if (probed_) {
        probed_.reset();
        devices_[static_cast<std::size_t>(probedIndex_)]->deactivate();
    }
    probed_ = openStream(index);
    probedIndex_ = index;
    formats_[index] = probed_->formats();
    return formats_[index];
}

DeviceStatusText::Session MfDeviceSession::statusFacts() const
{
    return DeviceStatusText::factsOf(*this);
}

std::string MfDeviceSession::describe() const
{
    return DeviceStatusText::describe(statusFacts());
}

void MfDeviceSession::connect(int index)
{
    const std::string name = devices_[static_cast<std::size_t>(index)]->displayName();
    const std::string failurePrefix = "Could not connect to " + name + ": ";
    VideoFormat wanted;
    const auto chosen = chosenFormats_.find(index);
    if (chosen != chosenFormats_.end()) {
        wanted = chosen->second;
    } else {
        // Reading a device's formats opens it, before anything is switched: a failure leaves the
        // connected device as it is.
        try {
            const std::vector<VideoFormat> offered = formatsOf(index);
            if (offered.empty()) {
                throw CaptureError(name + " offers no picture format");
            }
            wanted = devices_[static_cast<std::size_t>(index)]->defaultFormat(offered);
        } catch (const CaptureError& error) {
            events_.OnError(CaptureErrorCode::kConnectFailed, error.description());
            throw CaptureError(failurePrefix + error.description(), CaptureErrorCode::kConnectFailed);
        }
    }
    DeviceSwitch::run(
        *this, events_, {connectedIndex_, format_, isConnected()},
        {index, wanted, CaptureStatusCode::kConnected, CaptureErrorCode::kConnectFailed, failurePrefix});
}

void MfDeviceSession::changeFormat(const VideoFormat& wanted)
{
    const std::string name = connectedDevice()->displayName();
    DeviceSwitch::run(*this, events_, {connectedIndex_, format_, isConnected()},
                      {connectedIndex_, wanted, CaptureStatusCode::kFormatChanged,
                       CaptureErrorCode::kFormatRefused,
                       "Cannot switch " + name + " to " + wanted.describe() + ": "});
}

void MfDeviceSession::release()
{
    controls_.reset();
    if (stream_) {
        stream_.reset();
        connectedDevice()->deactivate();
    }
}

std::unique_ptr<MfCaptureStream> MfDeviceSession::openStream(int index)
{
    const auto& device = devices_[static_cast<std::size_t>(index)];
    try {
        return std::make_unique<MfCaptureStream>(device->activate(), device->displayName());
    } catch (const CaptureError&) {
        device->deactivate();
        throw;
    }
}

void MfDeviceSession::start(int index, const VideoFormat& format)
{
    startConnectedAs(index, format, timeouts_.connect);
    restarts_.reset();
}

void MfDeviceSession::startConnectedAs(int index, const VideoFormat& format,
                                       std::chrono::milliseconds firstPictureTimeout)
{
    std::unique_ptr<MfCaptureStream> stream;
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
    formats_[index] = stream->formats();
    stream_ = std::move(stream);
    connectedIndex_ = index;
    format_ = format;
    chosenFormats_[index] = format;
    connectedAt_ = std::chrono::steady_clock::now();
    lastFailure_.clear();
    lossReported_ = false;
    stream_->preview().setSink(previewSink_);
    applySettings();
    makeControls();
}

void MfDeviceSession::keepStopped(int index, const VideoFormat& format, const std::string& failure)
{
    connectedIndex_ = index;
    format_ = format;
    if (!failure.empty()) {
        lastFailure_ = failure;
    }
}

std::string MfDeviceSession::deviceName(int index) const
{
    return devices_[static_cast<std::size_t>(index)]->displayName();
}

void MfDeviceSession::makeControls()
{
    const auto device = connectedDevice();
    auto controls = device->controls(stream_->source());
    controls_ = controls ? std::make_unique<RememberedControlSet>(std::move(controls),
                                                                  chosenControls_[connectedIndex_])
                         : nullptr;
}

void MfDeviceSession::setPreviewSink(PreviewSink* sink)
{
    previewSink_ = sink;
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
    const auto device = connectedDevice();
    if (!stream_ || !device) {
        throw CaptureError("Cannot save a frame to " + path + ": " +
                           DeviceStatusText::whyNoPicture(statusFacts()));
    }
    try {
        return stream_->newestPicture(device->settleFrames(), connectedAt_ + timeouts_.firstFrame);
    } catch (const CaptureError& error) {
        throw CaptureError("Cannot save a frame to " + path + ": " + error.description(), error.code());
    }
}

void MfDeviceSession::reportLoss(const std::string& message)
{
    if (!lossReported_) {
        lossReported_ = true;
        events_.OnError(CaptureErrorCode::kDeviceFailed, message);
    }
}

void MfDeviceSession::watchOverConnectedDevice()
{
    if (connectedIndex_ < 0) {
        return;
    }
    if (stream_ && stream_->failed()) {
        lastFailure_ = stream_->failureMessage();
        reportLoss(lastFailure_);
    }
    const auto now = std::chrono::steady_clock::now();
    // A device that could not even be started again counts as silent since that attempt.
    const auto silentFor = stream_ ? stream_->silentFor() : now - lastStart_;
    const int attempt = restarts_.due(now, silentFor);
    if (attempt == 0) {
        return;
    }
    const std::string name = connectedDevice()->displayName();
    events_.OnStatus(
        CaptureStatusCode::kRestarting,
        RestartSchedule::reason(name, stream_ ? std::optional(silentFor) : std::nullopt, attempt));
    lastStart_ = now;
    const int index = connectedIndex_;
    const VideoFormat format = format_;
    release();
    try {
        // Not waited for, so the window never waits on a device that may not answer; the next
        // rounds tell whether it delivers.
        startConnectedAs(index, format, std::chrono::milliseconds(0));
    } catch (const CaptureError& error) {
        connectedIndex_ = index;
        format_ = format;
        lastFailure_ = error.description();
    }
}

}  // namespace quintarn

/*
 * Holds the state every device session shares and runs connections, format changes and restarts on
 * top of the device layer's hooks. connect and changeFormat build a request and hand it to
 * DeviceSwitch::run, with the session itself as the Steps. DeviceSwitch then calls start or
 * keepStopped back, and start ends in becameConnected. restartWhenDue measures how long the
 * connected device has been silent, asks RestartSchedule whether an attempt is due, and
 * restartConnected releases the device and starts it again without waiting. statusFacts gathers
 * the fields that DeviceStatusText turns into describe() and the reason a save fails.
 */
#include "capture/DeviceSessionBase.h"

#include "capture/CaptureStatusCode.h"

namespace quintarn {

DeviceSessionBase::DeviceSessionBase(CaptureEvents& events, const CaptureSettings& settings,
                                     Timeouts timeouts)
    : events_(events), settings_(settings), timeouts_(timeouts)
{
}

std::string DeviceSessionBase::cannotSave(const std::string& path, const std::string& why)
{
    return "Cannot save a frame to " + path + ": " + why;
}

DeviceStatusText::Session DeviceSessionBase::statusFacts() const
{
    DeviceStatusText::Session facts;
    facts.anyDevice = deviceCount() > 0;
    // Name and location are looked up only when a device is chosen, because -1 is not an index
    // into the device list.
    facts.chosen = connectedIndex_ >= 0;
    facts.name = facts.chosen ? deviceName(connectedIndex_) : std::string();
    facts.location = facts.chosen ? deviceLocation(connectedIndex_) : std::string();
    facts.running = isConnected();
    facts.format = format_;
    facts.lastFailure = lastFailure_;
    return facts;
}

std::string DeviceSessionBase::describe() const
{
    return DeviceStatusText::describe(statusFacts());
}

void DeviceSessionBase::connect(int index)
{
    // Built from the requested device before anything is released, so every failure message names
    // the device that was asked for.
    const std::string failurePrefix = "Could not connect to " + deviceName(index) + ": ";
    VideoFormat wanted;
    // A device connected before comes back in the format recorded by becameConnected; only a first
    // connection asks firstFormatOf.
    const auto chosen = chosenFormats_.find(index);
    if (chosen != chosenFormats_.end()) {
        wanted = chosen->second;
    } else {
        // Where finding the first format opens the device, it does so before anything is
        // switched: a failure leaves the connected device as it is.
        try {
            wanted = firstFormatOf(index);
        } catch (const CaptureError& error) {
            // Nothing has been released yet, so the previous device still runs; the failure is
            // told and thrown in the same form DeviceSwitch uses.
            events_.OnError(CaptureErrorCode::kConnectFailed, error.description());
            throw CaptureError(failurePrefix + error.description(), CaptureErrorCode::kConnectFailed);
        }
    }
    switchTo(index, wanted, CaptureStatusCode::kConnected, CaptureErrorCode::kConnectFailed, failurePrefix);
}

void DeviceSessionBase::changeFormat(const VideoFormat& wanted)
{
    // Same index, new format: on failure DeviceSwitch restarts this device in its old format_.
    switchTo(connectedIndex_, wanted, CaptureStatusCode::kFormatChanged, CaptureErrorCode::kFormatRefused,
             "Cannot switch " + deviceName(connectedIndex_) + " to " + wanted.describe() + ": ");
}

void DeviceSessionBase::switchTo(int index, const VideoFormat& wanted, std::int32_t statusCode,
                                 std::int32_t errorCode, const std::string& failurePrefix)
{
    // The previous connection is taken before run releases anything; its running flag decides
    // whether a failure restarts it or only keeps it chosen.
    DeviceSwitch::run(*this, events_, {connectedIndex_, format_, isConnected()},
                      {index, wanted, statusCode, errorCode, failurePrefix});
}

void DeviceSessionBase::setPreviewSink(PreviewSink* sink)
{
    // Kept so that restartConnected can blank the picture and later starts can find the sink.
    previewSink_ = sink;
    showPreviewOn(sink);
}

void DeviceSessionBase::start(int index, const VideoFormat& format)
{
    // A fresh start waits up to timeouts_.connect for the first picture and resets the restart
    // count.
    startDevice(index, format, timeouts_.connect, RestartCount::StartOver);
}

void DeviceSessionBase::keepStopped(int index, const VideoFormat& format, const std::string& failure)
{
    connectedIndex_ = index;
    format_ = format;
    // An empty failure leaves an earlier lastFailure_ in place, so describe() still gives the last
    // known reason.
    if (!failure.empty()) {
        lastFailure_ = failure;
    }
}

void DeviceSessionBase::becameConnected(int index, const VideoFormat& format, RestartCount count)
{
    connectedIndex_ = index;
    format_ = format;
    // Recorded so that a later connect(index) returns to this format.
    chosenFormats_[index] = format;
    // pictureForSave waits for a settled picture only until connectedAt_ + timeouts_.firstFrame,
    // for example 4000 ms after this moment.
    connectedAt_ = Clock::now();
    lastFailure_.clear();
    // Re-arms reportLoss so the next loss of this connection is told once.
    lossReported_ = false;
    // A restart passes KeepCounting, so RestartSchedule sees consecutive attempts and can give up.
    if (count == RestartCount::StartOver) {
        restarts_.reset();
    }
    makeControls();
}

void DeviceSessionBase::makeControls()
{
    auto controls = runningControls();
    // operator[] adds an empty entry for a device with no chosen values yet. controls_ is null
    // when the running device has no adjustable controls.
    controls_ = controls ? std::make_unique<RememberedControlSet>(std::move(controls),
                                                                  chosenControls_[connectedIndex_])
                         : nullptr;
}

void DeviceSessionBase::reportLoss(const std::string& message)
{
    // A loss is told only once per connection, however often the device layer reports it.
    if (!lossReported_) {
        lossReported_ = true;
        events_.OnError(CaptureErrorCode::kDeviceFailed, message);
    }
}

void DeviceSessionBase::restartWhenDue()
{
    // With no chosen device there is nothing to restart.
    if (connectedIndex_ < 0) {
        return;
    }
    const auto now = Clock::now();
    const std::optional<Clock::duration> running = silentFor();
    // A device that could not even be started again counts as silent since that attempt.
    const Clock::duration silent = running ? *running : now - lastStart_;
    // due gives 0 while no attempt is due; otherwise it gives the attempt's number, which goes
    // into the status text.
    const int attempt = restarts_.due(now, silent);
    if (attempt == 0) {
        return;
    }
    // The silence is passed only when something runs; after a failed start the reason is built
    // without it.
    restartConnected(RestartSchedule::reason(deviceName(connectedIndex_),
                                             running ? std::optional(silent) : std::nullopt, attempt));
}

void DeviceSessionBase::restartConnected(const std::string& status)
{
    events_.OnStatus(CaptureStatusCode::kRestarting, status);
    // A device started again has sent nothing for a while (or is back after going): its last
    // picture is not shown as if live meanwhile.
    if (previewSink_ != nullptr) {
        previewSink_->presentFrame(nullptr);
    }
    // Set before the attempt so that, if it fails, restartWhenDue measures silence from here.
    lastStart_ = Clock::now();
    // Copied so that the catch can restore them after a failed start; the device stays chosen, and
    // describe() names it with its failure.
    const int index = connectedIndex_;
    const VideoFormat format = format_;
    release();
    try {
        // A zero timeout means no wait for a picture; KeepCounting keeps the attempt count
        // running.
        startDevice(index, format, std::chrono::milliseconds(0), RestartCount::KeepCounting);
    } catch (const CaptureError& error) {
        connectedIndex_ = index;
        format_ = format;
        lastFailure_ = error.description();
    }
}

}  // namespace quintarn

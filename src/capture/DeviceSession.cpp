/*
 * Keeps one capture pipeline running for one of a fixed list of video devices, along with the
 * device controls made from its source element. connect, changeFormat, runLive and startRecording
 * each release the current pipeline before startPipeline builds the next one with the stored
 * preview sink and display settings. adopt then records the index, format, connect time and that
 * device's chosen format. switchTo restarts the previous device when the new start fails. Failures
 * are kept in lastFailure_ for describe() and newestFrameFor(), and are reported through OnError.
 */
#include "capture/DeviceSession.h"

#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/VideoFormatCaps.h"

namespace quintarn {

DeviceSession::DeviceSession(std::vector<std::shared_ptr<CaptureDevice>> devices, CaptureEvents& events,
                             const CaptureSettings& settings, Timeouts timeouts)
    : devices_(std::move(devices)), events_(events), settings_(settings), timeouts_(timeouts)
{
}

DeviceSession::~DeviceSession()
{
    release();
}

// Tries devices in list order and keeps the first that starts; it raises no events. Each failure
// overwrites lastFailure_, so only the last device's reason remains when none starts.
void DeviceSession::connectFirstWorking(const std::function<void()>& whileStarting)
{
    for (std::size_t index = 0; index < devices_.size(); ++index) {
        const VideoFormat start = VideoFormatCaps::chooseDefault(devices_[index]->formats());
        try {
            adopt(startPipeline(static_cast<int>(index), start, std::nullopt, whileStarting),
                  static_cast<int>(index), start);
            return;
        } catch (const CaptureError& error) {
            lastFailure_ =
                "Could not connect to " + devices_[index]->displayName() + ": " + error.description();
        }
    }
}

void DeviceSession::takeOverOnThisThread()
{
    // From now on startPipeline watches each new pipeline's bus itself.
    busWatchDeferred_ = false;
    if (pipeline_) {
        pipeline_->watchBus();
    }
}

std::shared_ptr<CaptureDevice> DeviceSession::connectedDevice() const
{
    return connectedIndex_ >= 0 ? devices_[static_cast<std::size_t>(connectedIndex_)] : nullptr;
}

std::string DeviceSession::describe() const
{
    // The text chosen, from first to last: no devices at all, none connected, connected but not
    // running, and running with its format.
    if (devices_.empty()) {
        return lastFailure_.empty() ? "No video capture device" : lastFailure_;
    }
    const auto device = connectedDevice();
    if (!device) {
        return lastFailure_.empty() ? "No video capture device is connected" : lastFailure_;
    }
    std::string text = device->displayName();
    if (!device->location().empty()) {
        text += " (" + device->location() + ")";
    }
    if (!isConnected()) {
        return text + ": " + (lastFailure_.empty() ? std::string("not connected") : lastFailure_);
    }
    return text + ": " + format_.describe();
}

void DeviceSession::connect(int index)
{
    // A format that adopt stored for this device wins over the default, so reconnecting keeps the
    // user's earlier choice.
    const auto chosen = chosenFormats_.find(index);
    const VideoFormat wanted =
        chosen != chosenFormats_.end()
            ? chosen->second
            : VideoFormatCaps::chooseDefault(devices_[static_cast<std::size_t>(index)]->formats());
    switchTo(index, wanted, CaptureStatusCode::kConnected, CaptureErrorCode::kConnectFailed,
             "Could not connect to " + devices_[static_cast<std::size_t>(index)]->displayName() + ": ");
}

void DeviceSession::changeFormat(const VideoFormat& wanted)
{
    // Requires a connected device: a null device here would be dereferenced.
    const auto device = connectedDevice();
    switchTo(connectedIndex_, wanted, CaptureStatusCode::kFormatChanged, CaptureErrorCode::kFormatRefused,
             "Cannot switch " + device->displayName() + " to " + wanted.describe() + ": ");
}

void DeviceSession::startRecording(const RecordingPlan& recording)
{
    // The device is released first, as it cannot be opened twice. This path does not go through
    // adopt, so chosen format, connect time and lastFailure_ stay as they were. A failed start
    // throws with no pipeline left.
    release();
    pipeline_ = startPipeline(connectedIndex_, format_, recording);
    controls_ = connectedDevice()->controls(pipeline_->sourceElement());
}

void DeviceSession::release()
{
    // The controls were made from the pipeline's source element, so they go first.
    controls_.reset();
    pipeline_.reset();
}

void DeviceSession::runLive()
{
    release();
    try {
        // Unlike switchTo, a failure here is reported through OnError and not thrown.
        adopt(startPipeline(connectedIndex_, format_, std::nullopt), connectedIndex_, format_);
    } catch (const CaptureError& error) {
        lastFailure_ = error.description();
        events_.OnError(CaptureErrorCode::kConnectFailed, error.description());
    }
}

void DeviceSession::setPreviewSink(PreviewSink* sink)
{
    previewSink_ = sink;
    // Also remembered, so every later pipeline gets the same sink in startPipeline.
    if (pipeline_) {
        pipeline_->preview().setSink(sink);
    }
}

void DeviceSession::applySettings()
{
    if (pipeline_) {
        pipeline_->preview().setFramesPerSecond(settings_.display.previewFramesPerSecond);
        pipeline_->preview().setEnabled(settings_.display.previewEnabled);
        pipeline_->setFrameEventsEnabled(settings_.frameEventsEnabled);
    }
}

GstSamplePtr DeviceSession::newestFrameFor(const std::string& path)
{
    const auto device = connectedDevice();
    // The reason names the stored failure first, else whether any device exists.
    if (!pipeline_ || !device) {
        throw CaptureError("Cannot save a frame to " + path + ": " +
                           (!lastFailure_.empty() ? lastFailure_
                            : devices_.empty()    ? std::string("there is no video capture device")
                                                  : std::string("no video capture device is connected")));
    }
    try {
        // The deadline counts from the connect time, so a save soon after connecting waits for the
        // device's settle frames only up to timeouts_.firstFrame.
        return pipeline_->newestFrame(device->settleFrames(), connectedAt_ + timeouts_.firstFrame);
    } catch (const CaptureError& error) {
        throw CaptureError("Cannot save a frame to " + path + ": " + error.description(), error.code());
    }
}

std::unique_ptr<CapturePipeline> DeviceSession::startPipeline(int index, const VideoFormat& format,
                                                              std::optional<RecordingPlan> recording,
                                                              const std::function<void()>& whileStarting)
{
    PipelinePlan plan;
    plan.device = devices_[static_cast<std::size_t>(index)];
    plan.format = format;
    plan.recording = std::move(recording);
    // An empty format, as the default gives for a device offering none, is refused before any
    // pipeline is built.
    if (plan.format.width <= 0 || plan.format.height <= 0) {
        throw CaptureError(plan.device->displayName() + " offers no picture format");
    }
    auto started = CapturePipeline::start(
        std::move(plan), events_, [this](const std::string& message) { onPipelineFailure(message); },
        timeouts_.connect, whileStarting);
    if (!busWatchDeferred_) {
        started->watchBus();  // otherwise once on the window's thread: see takeOverOnThisThread()
    }
    started->preview().setFramesPerSecond(settings_.display.previewFramesPerSecond);
    started->preview().setEnabled(settings_.display.previewEnabled);
    started->setFrameEventsEnabled(settings_.frameEventsEnabled);
    started->preview().setSink(previewSink_);
    return started;
}

void DeviceSession::adopt(std::unique_ptr<CapturePipeline> started, int index, const VideoFormat& format)
{
    pipeline_ = std::move(started);
    connectedIndex_ = index;
    format_ = format;
    chosenFormats_[index] = format;
    connectedAt_ = std::chrono::steady_clock::now();
    lastFailure_.clear();
    controls_ = devices_[static_cast<std::size_t>(index)]->controls(pipeline_->sourceElement());
}

void DeviceSession::switchTo(int index, const VideoFormat& wanted, std::int32_t statusCode,
                             std::int32_t errorCode, const std::string& failurePrefix)
{
    const int previousIndex = connectedIndex_;
    // Captured before release() so the old device can be started again if the new one fails.
    const VideoFormat previousFormat = format_;
    const bool previousWasRunning = isConnected();
    // The old device goes first: one camera cannot be opened twice, and cameras on one USB bus
    // share its bandwidth.
    release();
    try {
        adopt(startPipeline(index, wanted, std::nullopt), index, wanted);
    } catch (const CaptureError& error) {
        const std::string message = error.description();
        events_.OnError(errorCode, message);
        // The previous device is restarted only if it was running. If that also fails, its index
        // and format are kept, so describe() still names it with the failure.
        if (previousIndex >= 0 && previousWasRunning) {
            try {
                adopt(startPipeline(previousIndex, previousFormat, std::nullopt), previousIndex,
                      previousFormat);
            } catch (const CaptureError& restoreError) {
                connectedIndex_ = previousIndex;
                format_ = previousFormat;
                lastFailure_ = restoreError.description();
                events_.OnError(CaptureErrorCode::kConnectFailed, restoreError.description());
            }
        } else if (previousIndex >= 0) {
            connectedIndex_ = previousIndex;
            format_ = previousFormat;
        }
        // Thrown even when the previous device came back, so the caller learns the request failed.
        throw CaptureError(failurePrefix + message, errorCode);
    }
    events_.OnStatus(statusCode,
                     (statusCode == CaptureStatusCode::kConnected ? "Connected to " : "Video format of ") +
                         connectedDevice()->displayName() + ": " + format_.describe());
}

void DeviceSession::onPipelineFailure(const std::string& message)
{
    lastFailure_ = message;
    // A live pipeline is halted at once, which releases the device and makes saves report the
    // failure; a recording one is left to the capture, which keeps what reached the file.
    if (pipeline_ && !pipeline_->plan().recording) {
        pipeline_->halt();
    }
    events_.OnError(CaptureErrorCode::kDeviceFailed, message);
}

}  // namespace quintarn

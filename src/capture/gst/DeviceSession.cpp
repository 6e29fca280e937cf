#include "capture/gst/DeviceSession.h"

#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/gst/PhysicalCamera.h"

#include <set>

namespace quintarn {

DeviceSession::DeviceSession(std::vector<std::shared_ptr<CaptureDevice>> devices, CaptureEvents& events,
                             const CaptureSettings& settings, Timeouts timeouts)
    : DeviceSessionOf(std::move(devices), events, settings, timeouts), gone_(devices_.size(), false)
{
}

DeviceSession::~DeviceSession()
{
    if (noticeSource_ != 0) {
        g_source_remove(noticeSource_);
    }
    if (watchSource_ != 0) {
        g_source_remove(watchSource_);
    }
    release();
}

void DeviceSession::connectFirstWorking(const std::function<void()>& whileStarting)
{
    // A camera that fails (held by another program, not permitted) is not replaced by another node
    // of the same camera (a laptop's infrared one shows a grey picture); the reason is kept, to
    // be told once the window listens.
    std::set<std::string> failedCameras;
    std::string firstFailure;
    int firstFailed = -1;
    for (std::size_t index = 0; index < devices_.size(); ++index) {
        const std::string camera = PhysicalCamera::of(devices_[index]->identity());
        if (failedCameras.contains(camera)) {
            continue;
        }
        const VideoFormat start = devices_[index]->defaultFormat();
        try {
            adopt(startPipeline(static_cast<int>(index), start, std::nullopt, whileStarting),
                  static_cast<int>(index), start);
            startupNotice_ = firstFailure;
            return;
        } catch (const CaptureError& error) {
            failedCameras.insert(camera);
            lastFailure_ =
                "Could not connect to " + devices_[index]->displayName() + ": " + error.description();
            firstFailure = firstFailure.empty() ? lastFailure_ : firstFailure;
            firstFailed = firstFailed < 0 ? static_cast<int>(index) : firstFailed;
        }
    }
    // The first device is the one the user meant; its reason is the one to tell, and it is
    // watched and connected once it can be (see connectWhenFree).
    lastFailure_ = firstFailure.empty() ? lastFailure_ : firstFailure;
    startupNotice_ = firstFailure;
    waitingIndex_ = firstFailed;
    lastWaitingAttempt_ = Clock::now();
}

void DeviceSession::connectWhenFree()
{
    if (waitingIndex_ < 0 || gone_[static_cast<std::size_t>(waitingIndex_)]) {
        return;
    }
    const auto now = Clock::now();
    if (now - lastWaitingAttempt_ < kWaitingRetry) {
        return;
    }
    lastWaitingAttempt_ = now;
    const int index = waitingIndex_;
    try {
        const VideoFormat start = devices_[static_cast<std::size_t>(index)]->defaultFormat();
        startDevice(index, start, timeouts_.connect, RestartCount::StartOver);
        waitingIndex_ = -1;
        events_.OnStatus(CaptureStatusCode::kConnected,
                         "Connected to " + deviceName(index) + ": " + start.describe());
        if (onConnectedBySelf_) {
            onConnectedBySelf_();
        }
    } catch (const CaptureError&) {
        // Still held elsewhere: tried again later, without telling the same reason again.
    }
}

void DeviceSession::takeOverOnThisThread()
{
    if (!startupNotice_.empty() && noticeSource_ == 0) {
        // From the window's event loop: the window listens from just after the take-over.
        noticeSource_ = g_idle_add(
            [](gpointer selfPointer) -> gboolean {
                auto* self = static_cast<DeviceSession*>(selfPointer);
                self->noticeSource_ = 0;
                const std::string notice = std::move(self->startupNotice_);
                self->startupNotice_.clear();
                self->events_.OnError(CaptureErrorCode::kConnectFailed, notice);
                return G_SOURCE_REMOVE;
            },
            this);
    }
    busWatchDeferred_ = false;
    if (pipeline_) {
        pipeline_->watchBus();
    }
    if (watchSource_ == 0) {
        watchSource_ = g_timeout_add(
            kWatchPeriodMs,
            [](gpointer self) -> gboolean {
                static_cast<DeviceSession*>(self)->watchOverConnectedCamera();
                return G_SOURCE_CONTINUE;
            },
            this);
    }
}

std::string DeviceSession::listName(int index) const
{
    const std::string name = deviceName(index);
    return gone_[static_cast<std::size_t>(index)] ? name + " (gone)" : name;
}

bool DeviceSession::connectedIsGone() const
{
    return connectedIndex() >= 0 && gone_[static_cast<std::size_t>(connectedIndex())];
}

void DeviceSession::videoDeviceAdded(std::shared_ptr<CaptureDevice> device)
{
    const std::string identity = device->identity();
    for (std::size_t index = 0; index < devices_.size(); ++index) {
        if (devices_[index]->identity() != identity) {
            continue;
        }
        if (!gone_[index]) {
            return;  // already listed (a watch reports the devices it finds on starting, too)
        }
        // The same camera back, perhaps on another node: it takes its old place in the list.
        devices_[index] = std::move(device);
        gone_[index] = false;
        events_.OnStatus(CaptureStatusCode::kDeviceListChanged, devices_[index]->displayName() + " is back");
        if (static_cast<int>(index) == connectedIndex() && !(pipeline_ && pipeline_->plan().recording)) {
            restartConnected("Reconnecting to " + devices_[index]->displayName() + ": " +
                             format().describe());
        }
        return;
    }
    devices_.push_back(std::move(device));
    gone_.push_back(false);
    events_.OnStatus(CaptureStatusCode::kDeviceListChanged,
                     devices_.back()->displayName() + " was plugged in");
}

void DeviceSession::videoDeviceRemoved(const std::string& identity)
{
    for (std::size_t index = 0; index < devices_.size(); ++index) {
        if (gone_[index] || devices_[index]->identity() != identity) {
            continue;
        }
        gone_[index] = true;
        const std::string name = devices_[index]->displayName();
        events_.OnStatus(CaptureStatusCode::kDeviceListChanged, name + " is gone");
        if (static_cast<int>(index) == connectedIndex()) {
            if (pipeline_ && !pipeline_->plan().recording) {
                pipeline_->halt();  // releases what is left of the device
            }
            // The controls' own descriptor too: a node held open stays behind as "(deleted)", and
            // the camera comes back under another number.
            releaseControls();
            lastFailure_ = name + " is gone; it is taken back as soon as it returns";
            reportLoss(lastFailure_);
            if (previewSink_ != nullptr) {
                previewSink_->presentFrame(nullptr);
            }
        }
        return;
    }
}

void DeviceSession::watchOverConnectedCamera()
{
    if (connectedIndex() < 0) {
        connectWhenFree();
        return;
    }
    waitingIndex_ = -1;  // something else was chosen meanwhile
    if (connectedIsGone() || (pipeline_ && pipeline_->plan().recording)) {
        return;
    }
    restartWhenDue();
}

std::vector<VideoFormat> DeviceSession::formatsOf(int index)
{
    return device(index).formats();
}

VideoFormat DeviceSession::firstFormatOf(int index)
{
    return device(index).defaultFormat();
}

void DeviceSession::startRecording(const RecordingPlan& recording)
{
    release();
    pipeline_ = startPipeline(connectedIndex(), format(), recording);
    makeControls();
}

void DeviceSession::release()
{
    releaseControls();
    pipeline_.reset();
}

void DeviceSession::runLive()
{
    release();
    try {
        adopt(startPipeline(connectedIndex(), format(), std::nullopt), connectedIndex(), format());
    } catch (const CaptureError& error) {
        lastFailure_ = error.description();
        events_.OnError(CaptureErrorCode::kConnectFailed, error.description());
    }
}

void DeviceSession::showPreviewOn(PreviewSink* sink)
{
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
    return pictureForSave(path, pipeline_ != nullptr, [this](Clock::time_point settledBy) {
        if (connectedIsGone()) {
            throw CaptureError(lastFailure_);  // why it is gone, told as every other reason
        }
        return pipeline_->newestFrame(
            saveWait(connectedDevice()->settleFrames(), connectedDevice()->exposureSettles(), settledBy));
    });
}

std::unique_ptr<CapturePipeline>
DeviceSession::startPipeline(int index, const VideoFormat& format, std::optional<RecordingPlan> recording,
                             const std::function<void()>& whileStarting,
                             std::optional<std::chrono::milliseconds> firstPictureTimeout)
{
    PipelinePlan plan;
    plan.device = devices_[static_cast<std::size_t>(index)];
    plan.format = format;
    plan.recording = std::move(recording);
    if (plan.format.width <= 0 || plan.format.height <= 0) {
        throw CaptureError(plan.device->displayName() + " offers no picture format");
    }
    auto started = CapturePipeline::start(
        std::move(plan), events_, [this](const std::string& message) { onPipelineFailure(message); },
        firstPictureTimeout.value_or(timeouts_.connect), whileStarting);
    if (!busWatchDeferred_) {
        started->watchBus();  // otherwise once on the window's thread: see takeOverOnThisThread()
    }
    started->preview().setFramesPerSecond(settings_.display.previewFramesPerSecond);
    started->preview().setEnabled(settings_.display.previewEnabled);
    started->setFrameEventsEnabled(settings_.frameEventsEnabled);
    started->preview().setSink(previewSink_);
    return started;
}

void DeviceSession::adopt(std::unique_ptr<CapturePipeline> started, int index, const VideoFormat& format,
                          RestartCount restartCount)
{
    pipeline_ = std::move(started);
    becameConnected(index, format, restartCount);
}

void DeviceSession::startDevice(int index, const VideoFormat& format,
                                std::chrono::milliseconds firstPictureTimeout, RestartCount count)
{
    adopt(startPipeline(index, format, std::nullopt, {}, firstPictureTimeout), index, format, count);
}

std::unique_ptr<DeviceControlSet> DeviceSession::runningControls()
{
    return connectedDevice()->controls(pipeline_->sourceElement());
}

std::optional<DeviceSession::Clock::duration> DeviceSession::silentFor() const
{
    return pipeline_ ? std::optional(pipeline_->silentFor()) : std::nullopt;
}

void DeviceSession::onPipelineFailure(const std::string& message)
{
    lastFailure_ = message;
    // A live pipeline is halted at once, which releases the device and makes saves report the
    // failure; a recording one is left to the capture, which keeps what reached the file.
    if (pipeline_ && !pipeline_->plan().recording) {
        pipeline_->halt();
        // The last picture is not shown as if the camera still sent it: "No picture" until the
        // restart delivers.
        if (previewSink_ != nullptr) {
            previewSink_->presentFrame(nullptr);
        }
    }
    reportLoss(message);
}

}  // namespace quintarn

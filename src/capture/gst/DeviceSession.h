#pragma once

#include "capture/CaptureEvents.h"
#include "capture/CaptureSettings.h"
#include "capture/DeviceSessionBase.h"
#include "capture/PreviewSink.h"
#include "capture/VideoFormat.h"
#include "capture/gst/CaptureDevice.h"
#include "capture/gst/CapturePipeline.h"
#include "capture/gst/DeviceCatalogListener.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintarn {

// The devices and the one that is connected: the list, each device's chosen format and settings,
// the running pipeline with the device's controls, and switching between devices and formats with
// roll-back (a device or format that fails leaves the previous one running), as every device
// session does (DeviceSessionBase).
//
// It follows the machine: a camera plugged in later is added at the end of the list (an entry's
// index never changes), one that goes is marked gone, and when the connected camera comes back
// (known by its identity, not its node) it is connected again in the same format with the same
// settings. A connected camera that stops delivering is started again on a RestartSchedule. The
// program never switches to another device by itself.
class DeviceSession final : public DeviceCatalogListener, public DeviceSessionOf<CaptureDevice> {
public:
    // `events` and `settings` must outlive the session; the settings' preview and frame-event
    // parts are applied to every pipeline it starts.
    DeviceSession(std::vector<std::shared_ptr<CaptureDevice>> devices, CaptureEvents& events,
                  const CaptureSettings& settings, Timeouts timeouts);
    ~DeviceSession() override;

    // During start-up, on a thread of its own: connects the first device that works in its
    // default format, so a busy camera does not leave the program without a picture; never
    // another node of a camera that failed. Why a device failed is raised as OnError once the
    // session is on the window's thread.
    // `whileStarting` as for CapturePipeline::start.
    void connectFirstWorking(const std::function<void()>& whileStarting);
    // Once the session is used on the window's thread: the pipeline reports here from now on,
    // the connected camera is watched over, and a start-up failure is told.
    void takeOverOnThisThread();

    // The device's name in the list, " (gone)" after it when it went away.
    std::string listName(int index) const override;
    std::vector<VideoFormat> formatsOf(int index) override;
    bool isConnected() const override { return pipeline_ && !pipeline_->failed(); }

    // Replaces the live pipeline by one that also records. Throws CaptureError; the device is
    // then released (see runLive).
    void startRecording(const RecordingPlan& recording);
    CapturePipeline* pipeline() { return pipeline_.get(); }
    // Stops the pipeline and releases the device.
    void release() override;
    // Connects the current device and format again, live; a failure is reported as OnError.
    void runLive();

    // Applies the settings' preview and frame-event parts to the running pipeline.
    void applySettings() override;

    // The newest picture for a save to `path`: waits only for a settled picture right after
    // connecting. Throws CaptureError "Cannot save a frame to <path>: <why>".
    GstSamplePtr newestFrameFor(const std::string& path);

    // From the catalog, on the window's thread.
    void videoDeviceAdded(std::shared_ptr<CaptureDevice> device) override;
    void videoDeviceRemoved(const std::string& identity) override;

    // Looks after the connected camera: starts it again when it stalled or failed (see
    // RestartSchedule). Called every half second on the window's thread once taken over; tests
    // may call it themselves.
    void watchOverConnectedCamera();

    // Called on the window's thread when the session connected a device by itself (see
    // connectWhenFree), so the control can size its preview area to the device's picture.
    void setOnConnectedBySelf(std::function<void()> call) { onConnectedBySelf_ = std::move(call); }

private:
    static constexpr guint kWatchPeriodMs = 500;
    // How often a camera that could not be connected at start-up (another program streaming it)
    // is tried again, for as long as nothing else is connected.
    static constexpr std::chrono::seconds kWaitingRetry{3};

    bool connectedIsGone() const;
    std::unique_ptr<CapturePipeline>
    startPipeline(int index, const VideoFormat& format, std::optional<RecordingPlan> recording,
                  const std::function<void()>& whileStarting = {},
                  std::optional<std::chrono::milliseconds> firstPictureTimeout = {});
    void adopt(std::unique_ptr<CapturePipeline> started, int index, const VideoFormat& format,
               RestartCount restartCount = RestartCount::StartOver);
    void onPipelineFailure(const std::string& message);
    // Connects the camera the start-up could not connect, once it can be: tried every
    // kWaitingRetry while nothing is connected.
    void connectWhenFree();
    // DeviceSessionBase
    void startDevice(int index, const VideoFormat& format, std::chrono::milliseconds firstPictureTimeout,
                     RestartCount count) override;
    VideoFormat firstFormatOf(int index) override;
    std::unique_ptr<DeviceControlSet> runningControls() override;
    std::optional<Clock::duration> silentFor() const override;
    void showPreviewOn(PreviewSink* sink) override;

    bool busWatchDeferred_ = true;  // until the session is on the window's thread
    std::unique_ptr<CapturePipeline> pipeline_;
    std::string startupNotice_;  // why the start-up passed a device over, until told
    std::vector<bool> gone_;     // per device
    guint watchSource_ = 0;
    int waitingIndex_ = -1;  // the camera the start-up could not connect, while none is
    Clock::time_point lastWaitingAttempt_;
    std::function<void()> onConnectedBySelf_;
    guint noticeSource_ = 0;  // tells startupNotice_ from the window's event loop
};

}  // namespace quintarn

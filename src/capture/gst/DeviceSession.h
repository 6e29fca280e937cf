#pragma once

#include "capture/CaptureEvents.h"
#include "capture/CaptureSettings.h"
#include "capture/DeviceControlSet.h"
#include "capture/DeviceStatusText.h"
#include "capture/DeviceSwitch.h"
#include "capture/PreviewSink.h"
#include "capture/RememberedControlSet.h"
#include "capture/RestartSchedule.h"
#include "capture/VideoFormat.h"
#include "capture/gst/CaptureDevice.h"
#include "capture/gst/CapturePipeline.h"
#include "capture/gst/DeviceCatalogListener.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintarn {

// The devices and the one that is connected: the list, each device's chosen format and settings,
// the running pipeline with the device's controls, and switching between devices and formats with
// roll-back (a device or format that fails leaves the previous one running). Reports connections,
// format changes and failures as OnStatus and OnError. It switches through DeviceSwitch.
//
// It follows the machine: a camera plugged in later is added at the end of the list (an entry's
// index never changes), one that goes is marked gone, and when the connected camera comes back
// (known by its identity, not its node) it is connected again in the same format with the same
// settings. A connected camera that stops delivering is started again on a RestartSchedule. The
// program never switches to another device by itself.
class DeviceSession final : public DeviceCatalogListener, private DeviceSwitch::Steps {
public:
    struct Timeouts {
        std::chrono::milliseconds connect{8000};     // for a device's first picture
        std::chrono::milliseconds firstFrame{4000};  // for a settled picture to save after connecting
    };

    // `events` and `settings` must outlive the session; the settings' preview and frame-event
    // parts are applied to every pipeline it starts.
    DeviceSession(std::vector<std::shared_ptr<CaptureDevice>> devices, CaptureEvents& events,
                  const CaptureSettings& settings, Timeouts timeouts);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // During start-up, on a thread of its own: connects the first device that works in its
    // default format, so a busy camera does not leave the program without a picture; never
    // another node of a camera that failed. Why a device failed is raised as OnError once the
    // session is on the window's thread.
    // `whileStarting` as for CapturePipeline::start.
    void connectFirstWorking(const std::function<void()>& whileStarting);
    // Why nothing is connected, when something stands in the way of every device.
    void setFailure(std::string failure) { lastFailure_ = std::move(failure); }
    // Once the session is used on the window's thread: the pipeline reports here from now on,
    // the connected camera is watched over, and a start-up failure is told.
    void takeOverOnThisThread();

    const std::vector<std::shared_ptr<CaptureDevice>>& devices() const { return devices_; }
    // The device's name in the list, " (gone)" after it when it went away.
    std::string listName(int index) const;
    int connectedIndex() const { return connectedIndex_; }
    std::shared_ptr<CaptureDevice> connectedDevice() const;
    // The format of the connected device (or of the one that last failed).
    const VideoFormat& format() const { return format_; }
    bool isConnected() const { return pipeline_ && !pipeline_->failed(); }
    const std::string& lastFailure() const { return lastFailure_; }
    DeviceControlSet* controls() const { return controls_.get(); }
    // What the status panel says of the device.
    std::string describe() const;

    // Connects device `index` in the format last chosen for it (else its default). Throws
    // CaptureError and keeps the previous device when it fails.
    void connect(int index);
    // Switches the connected device to `format`; throws CaptureError and keeps the old format
    // when it fails.
    void changeFormat(const VideoFormat& format);

    // Replaces the live pipeline by one that also records. Throws CaptureError; the device is
    // then released (see runLive).
    void startRecording(const RecordingPlan& recording);
    CapturePipeline* pipeline() { return pipeline_.get(); }
    // Stops the pipeline and releases the device.
    void release() override;
    // Connects the current device and format again, live; a failure is reported as OnError.
    void runLive();

    void setPreviewSink(PreviewSink* sink);
    // Applies the settings' preview and frame-event parts to the running pipeline.
    void applySettings();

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

private:
    static constexpr guint kWatchPeriodMs = 500;

    bool connectedIsGone() const;
    DeviceStatusText::Session statusFacts() const;
    // Starts the connected device again without waiting for its first picture, so the window
    // never waits on a camera that may not answer; the watch tells whether it delivers.
    void restartConnected(const std::string& status);
    void reportLoss(const std::string& message);
    std::unique_ptr<CapturePipeline>
    startPipeline(int index, const VideoFormat& format, std::optional<RecordingPlan> recording,
                  const std::function<void()>& whileStarting = {},
                  std::optional<std::chrono::milliseconds> firstPictureTimeout = {});
    // The controls of the connected device, with the values chosen for it before.
    void makeControls();
    // A restart of the connected device keeps counting its attempts (RestartSchedule gives up
    // after a few); any other start counts afresh.
    enum class RestartCount { StartOver, KeepCounting };
    void adopt(std::unique_ptr<CapturePipeline> started, int index, const VideoFormat& format,
               RestartCount restartCount = RestartCount::StartOver);
    void switchTo(int index, const VideoFormat& format, std::int32_t statusCode, std::int32_t errorCode,
                  const std::string& failurePrefix);
    // DeviceSwitch::Steps (release() is public).
    void start(int index, const VideoFormat& format) override;
    void keepStopped(int index, const VideoFormat& format, const std::string& failure) override;
    std::string deviceName(int index) const override;
    void onPipelineFailure(const std::string& message);

    std::vector<std::shared_ptr<CaptureDevice>> devices_;
    CaptureEvents& events_;
    const CaptureSettings& settings_;
    Timeouts timeouts_;
    bool busWatchDeferred_ = true;  // until the session is on the window's thread
    PreviewSink* previewSink_ = nullptr;

    int connectedIndex_ = -1;
    VideoFormat format_;
    std::map<int, VideoFormat> chosenFormats_;  // per device, so switching back keeps its format
    std::unique_ptr<CapturePipeline> pipeline_;
    std::unique_ptr<DeviceControlSet> controls_;
    std::chrono::steady_clock::time_point connectedAt_;
    std::string lastFailure_;
    std::string startupNotice_;  // why the start-up passed a device over, until told
    bool lossReported_ = false;  // the connected device's loss went out as OnError once

    std::vector<bool> gone_;                                              // per device
    std::map<std::string, RememberedControlSet::Values> chosenControls_;  // per identity
    RestartSchedule restarts_;
    std::chrono::steady_clock::time_point lastStart_;  // of the last restart
    guint watchSource_ = 0;
    guint noticeSource_ = 0;  // tells startupNotice_ from the window's event loop
};

}  // namespace quintarn

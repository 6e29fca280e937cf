#pragma once

#include "capture/CaptureEvents.h"
#include "capture/CaptureSettings.h"
#include "capture/DeviceControlSet.h"
#include "capture/DeviceStatusText.h"
#include "capture/DeviceSwitch.h"
#include "capture/PreviewSink.h"
#include "capture/RememberedControlSet.h"
#include "capture/RestartSchedule.h"
#include "capture/mf/MfCaptureStream.h"
#include "capture/mf/MfVideoDevice.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quintarn {

// The devices of the Media Foundation control and the one that is connected: the list, each
// device's formats (read from its source the first time it is needed) and chosen format and
// settings, the running MfCaptureStream with the device's controls, and switching between devices
// and formats with roll-back through DeviceSwitch. Reports connections, format changes and
// failures as OnStatus and OnError; the program never switches to another device by itself.
//
// Everything runs on the caller's thread (the window's). The stream's failures, recorded on the
// reader's threads, are told by watchOverConnectedDevice(), which also starts a device that
// stopped sending pictures again on a RestartSchedule.
class MfDeviceSession final : private DeviceSwitch::Steps {
public:
    struct Timeouts {
        std::chrono::milliseconds connect{8000};     // for a device's first picture
        std::chrono::milliseconds firstFrame{4000};  // for a settled picture to save after connecting
    };

    // `events` and `settings` must outlive the session; the settings' preview part is applied to
    // every stream it starts.
    MfDeviceSession(std::vector<std::shared_ptr<MfVideoDevice>> devices, CaptureEvents& events,
                    const CaptureSettings& settings, Timeouts timeouts);
    ~MfDeviceSession() override;
    MfDeviceSession(const MfDeviceSession&) = delete;
    MfDeviceSession& operator=(const MfDeviceSession&) = delete;

    // Connects the first device that works in its default format; why the ones before failed is
    // told as OnError.
    void connectFirstWorking();

    const std::vector<std::shared_ptr<MfVideoDevice>>& devices() const { return devices_; }
    int connectedIndex() const { return connectedIndex_; }
    std::shared_ptr<MfVideoDevice> connectedDevice() const;
    // The format of the connected device (or of the one that last failed).
    const VideoFormat& format() const { return format_; }
    bool isConnected() const { return stream_ && !stream_->failed(); }
    const std::string& lastFailure() const { return lastFailure_; }
    DeviceControlSet* controls() const { return controls_.get(); }
    // The formats device `index` offers; reads them from its source the first time. Empty when
    // the source cannot be made (the reason is then lastFailure()).
    std::vector<VideoFormat> formatsOf(int index);
    std::string describe() const;

    // Connects device `index` in the format last chosen for it (else its default). Throws
    // CaptureError and keeps the previous device when it fails.
    void connect(int index);
    // Switches the connected device to `format`; throws CaptureError and keeps the old format
    // when it fails.
    void changeFormat(const VideoFormat& format);

    void setPreviewSink(PreviewSink* sink);
    // Applies the settings' preview part to the running stream.
    void applySettings();

    // The newest picture for a save to `path`: waits only for a settled picture right after
    // connecting. Throws CaptureError "Cannot save a frame to <path>: <why>".
    std::shared_ptr<const PreviewImage> newestPictureFor(const std::string& path);

    // Tells a failure of the connected device as OnError (once), and starts a device that has
    // sent nothing for a while again on its RestartSchedule. Called every half second on the
    // window's thread; tests call it themselves.
    void watchOverConnectedDevice();

private:
    // DeviceSwitch::Steps
    void release() override;
    void start(int index, const VideoFormat& format) override;
    void keepStopped(int index, const VideoFormat& format, const std::string& failure) override;
    std::string deviceName(int index) const override;

    std::unique_ptr<MfCaptureStream> openStream(int index);
    // Starts device `index` in `format` as the connected one, waiting at most
    // `firstPictureTimeout` for its first picture (not at all for zero). Throws CaptureError.
    void startConnectedAs(int index, const VideoFormat& format,
                          std::chrono::milliseconds firstPictureTimeout);
    void makeControls();
    void reportLoss(const std::string& message);
    DeviceStatusText::Session statusFacts() const;

    std::vector<std::shared_ptr<MfVideoDevice>> devices_;
    CaptureEvents& events_;
    const CaptureSettings& settings_;
    Timeouts timeouts_;
    PreviewSink* previewSink_ = nullptr;

    int connectedIndex_ = -1;
    VideoFormat format_;
    std::map<int, VideoFormat> chosenFormats_;                    // per device, so switching back keeps it
    std::map<int, std::vector<VideoFormat>> formats_;             // per device, once read
    std::map<int, RememberedControlSet::Values> chosenControls_;  // per device
    std::unique_ptr<MfCaptureStream> stream_;
    std::unique_ptr<DeviceControlSet> controls_;
    // A device's stream opened to read its formats, taken up when that device starts next.
    std::unique_ptr<MfCaptureStream> probed_;
    int probedIndex_ = -1;
    std::chrono::steady_clock::time_point connectedAt_;
    std::chrono::steady_clock::time_point lastStart_;
    std::string lastFailure_;
    bool lossReported_ = false;
    RestartSchedule restarts_;
};

}  // namespace quintarn

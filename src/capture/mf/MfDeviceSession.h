#pragma once

#include "capture/CaptureEvents.h"
#include "capture/CaptureSettings.h"
#include "capture/DeviceSessionBase.h"
#include "capture/PreviewSink.h"
#include "capture/mf/MfCaptureStream.h"
#include "capture/mf/MfVideoDevice.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintarn {

// The devices of the Media Foundation control and the one that is connected: the list, each
// device's formats (read from its source the first time it is needed) and chosen format and
// settings, the running MfCaptureStream with the device's controls, and switching between devices
// and formats with roll-back, as every device session does (DeviceSessionBase). The program never
// switches to another device by itself.
//
// Everything runs on the caller's thread (the window's). The stream's failures, recorded on the
// reader's threads, are told by watchOverConnectedDevice(), which also starts a device that
// stopped sending pictures again on a RestartSchedule.
class MfDeviceSession final : public DeviceSessionOf<MfVideoDevice> {
public:
    // `events` and `settings` must outlive the session; the settings' preview part is applied to
    // every stream it starts.
    MfDeviceSession(std::vector<std::shared_ptr<MfVideoDevice>> devices, CaptureEvents& events,
                    const CaptureSettings& settings, Timeouts timeouts);
    ~MfDeviceSession() override;

    // Connects the first device that works in its default format; why the ones before failed is
    // told as OnError.
    void connectFirstWorking();

    bool isConnected() const override { return stream_ && !stream_->failed(); }
    // The formats device `index` offers; reads them from its source the first time. Empty when
    // the source cannot be made (the reason is then lastFailure()).
    std::vector<VideoFormat> formatsOf(int index) override;

    // Applies the settings' preview part to the running stream.
    void applySettings() override;

    // The newest picture for a save to `path`: waits only for a settled picture right after
    // connecting. Throws CaptureError "Cannot save a frame to <path>: <why>".
    std::shared_ptr<const PreviewImage> newestPictureFor(const std::string& path);

    // Tells a failure of the connected device as OnError (once), and starts a device that has
    // sent nothing for a while again on its RestartSchedule. Called every half second on the
    // window's thread; tests call it themselves.
    void watchOverConnectedDevice();

private:
    std::unique_ptr<MfCaptureStream> openStream(int index);
    // DeviceSessionBase
    void release() override;
    void startDevice(int index, const VideoFormat& format, std::chrono::milliseconds firstPictureTimeout,
                     RestartCount count) override;
    VideoFormat firstFormatOf(int index) override;
    std::unique_ptr<DeviceControlSet> runningControls() override;
    std::optional<Clock::duration> silentFor() const override;
    void showPreviewOn(PreviewSink* sink) override;

    std::map<int, std::vector<VideoFormat>> formats_;  // per device, once read
    std::unique_ptr<MfCaptureStream> stream_;
    // A device's stream opened to read its formats, taken up when that device starts next.
    std::unique_ptr<MfCaptureStream> probed_;
    int probedIndex_ = -1;
};

}  // namespace quintarn

#pragma once

#include "capture/CaptureControlBase.h"
#include "capture/DeviceDialogPort.h"
#include "capture/mf/MediaFoundationStartup.h"
#include "capture/mf/MfDeviceSession.h"
#include "capture/mf/MfVideoDevice.h"
#include "platform/Timer.h"
#include "platform/TimerFacility.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintarn {

struct MfCaptureControlOptions {
    // The devices. None: the machine's (MfDeviceCatalog), the test pattern last when
    // QUINTARN_TEST_PATTERN is "1".
    std::optional<std::vector<std::shared_ptr<MfVideoDevice>>> devices;
    // Connect to the first device that works on first use, as the window expects.
    bool connectFirstDevice = true;
    // How long SaveFrameDIB waits for a settled picture after connecting, in milliseconds.
    int firstFrameTimeoutMs = 4000;
    // How long connecting waits for the device's first picture, in milliseconds.
    int connectTimeoutMs = 8000;
    // Where the watch over the connected device gets its half-second tick (the window's timers).
    // Null: whoever owns the control calls watchOverConnectedDevice() itself.
    TimerFacility* timers = nullptr;
};

// The capture control on Windows, over Media Foundation: devices from MFEnumDeviceSources (and the
// built-in test pattern, a media source of our own), pictures through the source reader. A facade
// with the window's names over parts with one job each:
//
//   MfDeviceSession      the devices, the connected one and its stream, switching with roll-back
//   MfCaptureStream      the source reader: the newest picture, the preview, failures
//   AmCameraControls     Camera Settings over the camera's IAMVideoProcAmp and IAMCameraControl
//   CaptureControlBase   the settings and the preview area's size, held once, and the calls the
//                        device session answers, as every capture control has them
//
// Calls and events happen on the caller's thread (the window's); the reader's threads only keep
// pictures and hand preview pictures to the PreviewSink. The devices are listed and the first one
// connected on the first call that needs them, so the window can be built and wired first.
//
// Not available here, each failing with CaptureError when asked: captures into a capture file
// (StartCapture, SaveCaptureFileAs, the compression dialog) and audio (HasAudio is false). Frame
// events (OnFrame) are not raised.
class MfCaptureControl : public CaptureControlBase {
public:
    // Throws CaptureError when Media Foundation cannot start.
    explicit MfCaptureControl(MfCaptureControlOptions options = {});
    ~MfCaptureControl() override;

    // Not owned; may be null (the Show*Dialog calls then throw CaptureError).
    void setDialogPort(DeviceDialogPort* dialogs) { dialogs_ = dialogs; }
    void setPreviewSink(PreviewSink* preview) override;

    void ShowCompressionDialog() override;

    void StartCapture() override;
    // With no capture there is nothing to proceed with, abort or stop: these do nothing.
    void ProceedCapture() override {}
    void AbortCapture() override {}
    void StopCapture() override {}

    void SaveFrameDIB(const std::string& path) override;
    void SaveCaptureFileAs(const std::string& path) override;

    // See MfDeviceSession::watchOverConnectedDevice.
    void watchOverConnectedDevice();

private:
    // CaptureControlBase
    MfDeviceSession& session() override;
    VideoFormat videoFormat() const override;
    std::vector<AudioSourceChoice> audioSources() override;

    MediaFoundationStartup mediaFoundation_;  // made first, gone last
    MfCaptureControlOptions options_;
    std::unique_ptr<MfDeviceSession> session_;
    bool started_ = false;
    std::unique_ptr<Timer> watchTimer_;
};

}  // namespace quintarn

#pragma once

#include "capture/CaptureControlBase.h"
#include "capture/DeviceDialogPort.h"
#include "capture/gst/CaptureStartup.h"
#include "capture/gst/DeviceCatalog.h"
#include "capture/gst/ModalPump.h"
#include "capture/gst/PipelinePlan.h"
#include "capture/gst/Recorder.h"
#include "capture/gst/SampleBmpEncoder.h"

#include <memory>
#include <string>
#include <vector>

namespace quintarn {

struct GstCaptureControlOptions {
    // Where the devices come from. Null: the machine's cameras through GStreamer's device monitor,
    // followed by the test pattern when the environment variable QUINTARN_TEST_PATTERN is "1".
    std::shared_ptr<DeviceCatalog> catalog;
    // The capture file that StartCapture fills. Empty: Capture.avi in the user's cache folder
    // ($XDG_CACHE_HOME/quintarn, else ~/.cache/quintarn).
    std::string captureFilePath;
    // Connect to the first device at start-up, as the window expects.
    bool connectFirstDevice = true;
    // How long SaveFrameDIB waits for a settled picture after connecting, in milliseconds.
    int firstFrameTimeoutMs = 4000;
    // How long connecting waits for the device's first picture, in milliseconds.
    int connectTimeoutMs = 8000;
};

// The capture control over GStreamer. Every device (cameras through v4l2src, the built-in test
// pattern) runs the same pipeline (CapturePipeline); the control is a facade over parts with one
// job each:
//
//   CaptureStartup       GStreamer, the device list and the first device, made beside the window
//   DeviceSession        the devices, the connected one and its pipeline, switching with roll-back
//   Recorder             captures into the capture file, inside the call that starts them
//   ModalPump            keeps the window alive while such a call runs
//   CaptureControlBase   the settings and the preview area's size, held once, and the calls the
//                        device session answers, as every capture control has them
//
// All calls and all events happen on the window's thread. Events travel from GStreamer's
// streaming threads over the pipeline's bus, whose watch runs on GLib's default main context:
// Qt's event loop dispatches that context, and tests iterate it themselves.
//
// The constructor returns at once; every call waits for the start-up first (HasAudio and the
// audio dialog also for the list of audio sources). Answers are the same as if the constructor
// had done it all.
//
// It can be made with no device present; DriverCount is then 0 and every operation that needs a
// device throws CaptureError. Without a dialog port the Show*Dialog calls throw CaptureError and
// ConfirmCapture has nobody to ask, so captures start unasked; without an event sink a precise
// capture proceeds at once, as nobody could answer OnCaptureControl.
//
// StartCapture returns when the capture ends: the window's click in the preview area calls
// StopCapture from inside OnYield. A window that closes during a capture calls StopCapture too,
// so the capture file is finished before the control goes away.
class GstCaptureControl : public CaptureControlBase {
public:
    explicit GstCaptureControl(GstCaptureControlOptions options = {});
    ~GstCaptureControl() override;

    // Not owned; may be null.
    void setDialogPort(DeviceDialogPort* dialogs);
    std::string captureFilePath() const;

    void setPreviewSink(PreviewSink* preview) override;

    void ShowCompressionDialog() override;

    void StartCapture() override;
    void ProceedCapture() override;
    void AbortCapture() override;
    void StopCapture() override;

    void SaveFrameDIB(const std::string& path) override;
    void SaveCaptureFileAs(const std::string& path) override;

    // Pictures offered and written by the last capture that finished.
    RecordingStatistics lastCaptureStatistics() const;

private:
    // The device session, once the start-up has finished; the first call sizes the preview area
    // to the device the start-up connected.
    DeviceSession& session() override;
    // The same for the const reads: waiting for the start-up changes nothing they can see.
    const DeviceSession& session() const { return const_cast<GstCaptureControl*>(this)->session(); }
    // CaptureControlBase
    VideoFormat videoFormat() const override;
    std::vector<AudioSourceChoice> audioSources() override;
    void requireIdle(const char* change) const override;

    ModalPump pump_{events_};
    SampleBmpEncoder bmpEncoder_;
    Recorder recorder_{pump_, events_};
    bool sizedToFirstDevice_ = false;
    // Made last and gone first: its threads use the parts above.
    std::unique_ptr<CaptureStartup> startup_;
};

}  // namespace quintarn

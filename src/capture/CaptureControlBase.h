#pragma once

#include "capture/CaptureControl.h"
#include "capture/CaptureEventForwarder.h"
#include "capture/CaptureSettings.h"
#include "capture/DeviceDialogPort.h"
#include "capture/PreviewAreaSize.h"
#include "capture/VideoFormat.h"

namespace quintarn {

// What every capture control does alike, whatever its device layer: the eight settings and the
// preview area's size, held once (CaptureSettings, PreviewAreaSize), the display dialog over
// them, and its events passed on to the window's sink (CaptureEventForwarder). A control derives
// from it and tells, through three hooks, when it can answer, how its running device takes
// changed settings, and what it delivers.
class CaptureControlBase : public CaptureControl {
public:
    // Raises nothing before the control is ready, so it need not wait for it.
    void setEventSink(CaptureEvents* events) override { events_.setSink(events); }

    bool AutoSize() override;
    void setAutoSize(bool on) override;
    bool AutoCenter() override;
    void setAutoCenter(bool on) override;
    bool StretchPreview() override;
    void setStretchPreview(bool on) override;
    bool PreviewEnabled() override;
    void setPreviewEnabled(bool on) override;
    bool CaptureAudio() override;
    void setCaptureAudio(bool on) override;
    bool PreciseCaptureControl() override;
    void setPreciseCaptureControl(bool on) override;
    bool ConfirmCapture() override;
    void setConfirmCapture(bool on) override;
    bool FrameEventsEnabled() override;
    void setFrameEventsEnabled(bool on) override;

    // The preview options through the dialog port; the running device takes the chosen ones.
    void ShowDisplayDialog() override;

    int Width() override;
    void setWidth(int pixels) override;
    int Height() override;
    void setHeight(int pixels) override;

protected:
    // Waits until the control can answer (the GStreamer control's start-up); at once by default.
    virtual void ready() {}
    // The running device takes the settings' preview and frame-event parts.
    virtual void applySettings() = 0;
    // The format the connected device delivers; empty when none is connected. Called when the
    // control is ready (and from inside ready() itself).
    virtual VideoFormat videoFormat() const = 0;

    // Takes the video's size when AutoSize is on, and tells the preview sink when it changed.
    void followVideoSize();
    // Throws CaptureError when no dialog port is set: the device dialogs cannot be shown.
    void requireDialogs() const;

    CaptureSettings settings_;
    PreviewAreaSize previewArea_;
    CaptureEventForwarder events_{settings_};
    PreviewSink* preview_ = nullptr;       // not owned
    DeviceDialogPort* dialogs_ = nullptr;  // not owned; set by the control's setDialogPort
};

}  // namespace quintarn

#pragma once

#include "capture/CaptureControl.h"
#include "capture/CaptureEventForwarder.h"
#include "capture/CaptureSettings.h"
#include "capture/DeviceDialogPort.h"
#include "capture/DeviceSessionBase.h"
#include "capture/PreviewAreaSize.h"
#include "capture/VideoFormat.h"

#include <string>
#include <vector>

namespace quintarn {

// What every capture control does alike, whatever its device layer: the eight settings and the
// preview area's size, held once (CaptureSettings, PreviewAreaSize), the display dialog over
// them, its events passed on to the window's sink (CaptureEventForwarder), and the calls that its
// device session answers (DeviceSessionBase): the list of devices, switching devices and formats,
// the status text, and the source, format and audio dialogs. A control derives from it and tells,
// through its hooks, where its session is, what it delivers, and what it adds of its own.
class CaptureControlBase : public CaptureControl {
public:
    CaptureControlBase() = default;
    // Its event forwarder refers to its own settings.
    CaptureControlBase(const CaptureControlBase&) = delete;
    CaptureControlBase& operator=(const CaptureControlBase&) = delete;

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

    int DriverCount() override;
    std::string DriverName(int index) override;
    int DriverIndex() override;
    void setDriverIndex(int index) override;
    std::string InfoText() override;

    bool HasSourceDialog() override;
    bool HasFormatDialog() override;
    bool HasDisplayDialog() override;
    bool HasAudio() override;

    void ShowSourceDialog() override;
    void ShowFormatDialog() override;
    // The preview options through the dialog port; the running device takes the chosen ones.
    void ShowDisplayDialog() override;
    void ShowAudioDialog() override;

    int Width() override;
    void setWidth(int pixels) override;
    int Height() override;
    void setHeight(int pixels) override;

    // The format the connected device delivers (empty pixel format when none is connected).
    VideoFormat currentFormat();
    // Switches the connected device to `format`; on failure the old format keeps running and
    // CaptureError is thrown. The same path the format dialog takes.
    void applyFormat(const VideoFormat& format);

protected:
    // The device session, once the control can answer: the first call waits for what the control
    // makes first (the GStreamer control's start-up, the Media Foundation control's first
    // connection).
    virtual DeviceSessionBase& session() = 0;
    // The format the connected device delivers; empty when none is connected. Called when the
    // control is ready (and from inside session()'s first call itself).
    virtual VideoFormat videoFormat() const = 0;
    // The audio sources a capture can record, for HasAudio and the audio dialog.
    virtual std::vector<AudioSourceChoice> audioSources() = 0;
    // Throws CaptureError when something the control runs (a capture) does not let it `change`
    // ("change the device") now; never by default.
    virtual void requireIdle(const char* change) const { (void)change; }

    // Waits until the control can answer.
    void ready() { session(); }
    // The running device takes the settings' preview and frame-event parts.
    void applySettings() { session().applySettings(); }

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

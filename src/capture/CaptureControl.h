#pragma once

#include "capture/CaptureError.h"
#include "capture/CaptureEvents.h"
#include "capture/CaptureSaver.h"
#include "capture/PreviewSink.h"

#include <cstdint>
#include <string>

namespace quintarn {

// The capture control: a capture device with its live preview, its settings, its dialogs and its
// capture file. Calls are synchronous on the window's thread. Operations that fail throw
// CaptureError with a description; the start-up reads (DriverCount, the Has* flags, DriverIndex,
// InfoText, Width, Height and the eight settings) never throw, with or without a device.
class CaptureControl : public CaptureSaver {
public:
    virtual ~CaptureControl() = default;

    // Wiring. Neither is owned; either may be null.
    virtual void setEventSink(CaptureEvents* events) = 0;
    virtual void setPreviewSink(PreviewSink* preview) = 0;

    // Drivers (devices), indexed from 0.
    virtual int DriverCount() = 0;
    virtual std::string DriverName(int index) = 0;
    virtual int DriverIndex() = 0;
    // Connects to driver `index`. On failure the previous device stays connected and working,
    // and CaptureError is thrown.
    virtual void setDriverIndex(int index) = 0;
    virtual std::string InfoText() = 0;
    // What the control captures with and who makes it, as the credits name them ("GStreamer by
    // the GStreamer community"). Never throws.
    virtual std::string CaptureLibraryCredit() = 0;

    // Capabilities of the connected driver.
    virtual bool HasSourceDialog() = 0;
    virtual bool HasFormatDialog() = 0;
    virtual bool HasDisplayDialog() = 0;
    virtual bool HasAudio() = 0;

    // The driver's modal dialogs.
    virtual void ShowSourceDialog() = 0;
    virtual void ShowFormatDialog() = 0;
    virtual void ShowDisplayDialog() = 0;
    virtual void ShowCompressionDialog() = 0;
    virtual void ShowAudioDialog() = 0;

    // Capture into the control's own capture file until the user clicks in the preview.
    virtual void StartCapture() = 0;
    virtual void ProceedCapture() = 0;
    virtual void AbortCapture() = 0;
    // Stops a running capture as a click in the preview area does.
    virtual void StopCapture() = 0;

    // SaveFrameDIB and SaveCaptureFileAs come from CaptureSaver.

    // Settings.
    virtual bool AutoSize() = 0;
    virtual void setAutoSize(bool on) = 0;
    virtual bool AutoCenter() = 0;
    virtual void setAutoCenter(bool on) = 0;
    virtual bool StretchPreview() = 0;
    virtual void setStretchPreview(bool on) = 0;
    virtual bool PreviewEnabled() = 0;
    virtual void setPreviewEnabled(bool on) = 0;
    virtual bool CaptureAudio() = 0;
    virtual void setCaptureAudio(bool on) = 0;
    virtual bool PreciseCaptureControl() = 0;
    virtual void setPreciseCaptureControl(bool on) = 0;
    virtual bool ConfirmCapture() = 0;
    virtual void setConfirmCapture(bool on) = 0;
    virtual bool FrameEventsEnabled() = 0;
    virtual void setFrameEventsEnabled(bool on) = 0;

    // Size of the preview area on the window, in pixels. A refused size leaves the old one.
    virtual int Width() = 0;
    virtual void setWidth(int pixels) = 0;
    virtual int Height() = 0;
    virtual void setHeight(int pixels) = 0;
};

}  // namespace quintarn

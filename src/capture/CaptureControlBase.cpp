/*
 * Implements the capture-control calls that need only the device session, the held settings and
 * the preview area size, leaving where the session comes from to the derived control. Every
 * settings and size call first runs ready(), which waits on session(), so nothing answers before
 * the control can. PreviewEnabled, FrameEventsEnabled and the display dialog then pass the
 * settings to the running device through applySettings(). A change of device, format or AutoSize
 * goes through followVideoSize(), so the preview area can take the new video size. Device and
 * format changes check requireIdle() before touching the device.
 */
#include "capture/CaptureControlBase.h"

#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/FormatChoice.h"
#include "capture/SettingsDialogs.h"

namespace quintarn {
namespace {

// Shared by DriverName() and setDriverIndex(), so both report a bad index alike.
std::string noSuchDevice(int index)
{
    return "There is no video capture device number " + std::to_string(index);
}

}  // namespace

void CaptureControlBase::followVideoSize()
{
    // follow() reports whether the area's size changed; the sink is told only then, and only when
    // one is wired.
    if (previewArea_.follow(videoFormat(), settings_.autoSize) && preview_ != nullptr) {
        preview_->previewAreaChanged();
    }
}

void CaptureControlBase::requireDialogs() const
{
    // dialogs_ stays null until the derived control's setDialogPort sets it.
    if (dialogs_ == nullptr) {
        throw CaptureError("The device dialogs cannot be shown here");
    }
}

int CaptureControlBase::DriverCount()
{
    return session().deviceCount();
}

std::string CaptureControlBase::DriverName(int index)
{
    // With two devices, indexes 0 and 1 are valid and 2 throws.
    if (index < 0 || index >= DriverCount()) {
        throw CaptureError(noSuchDevice(index));
    }
    return session().listName(index);
}

int CaptureControlBase::DriverIndex()
{
    return session().connectedIndex();
}

void CaptureControlBase::setDriverIndex(int index)
{
    DeviceSessionBase& device = session();
    if (index < 0 || index >= DriverCount()) {
        // A bad index is both raised to the event sink and thrown with kConnectFailed, so event
        // handlers and the caller both see it, even while a capture runs.
        events_.OnError(CaptureErrorCode::kConnectFailed, noSuchDevice(index));
        throw CaptureError(noSuchDevice(index), CaptureErrorCode::kConnectFailed);
    }
    // The idle check comes before the same-device test, so asking for the current device during a
    // capture still throws.
    requireIdle("change the device");
    if (index == device.connectedIndex() && device.isConnected()) {
        return;  // already connected and running
    }
    // followVideoSize() runs only when connect() returns; a throw leaves the preview area as it
    // was.
    device.connect(index);
    followVideoSize();
}

std::string CaptureControlBase::InfoText()
{
    return session().describe();
}

bool CaptureControlBase::HasSourceDialog()
{
    return session().controls() != nullptr;
}

bool CaptureControlBase::HasFormatDialog()
{
    DeviceSessionBase& device = session();
    // A single format leaves nothing to choose; with no device, formatsOf() is not called.
    return device.connectedIndex() >= 0 && device.formatsOf(device.connectedIndex()).size() > 1;
}

bool CaptureControlBase::HasDisplayDialog()
{
    return session().connectedIndex() >= 0;
}

bool CaptureControlBase::HasAudio()
{
    return !audioSources().empty();
}

void CaptureControlBase::ShowSourceDialog()
{
    // session() runs before requireDialogs(), so the call waits for the control to be ready.
    const DeviceSessionBase& device = session();
    requireDialogs();
    const int connected = device.connectedIndex();
    if (connected < 0 || device.controls() == nullptr) {
        throw CaptureError(connected >= 0 ? device.deviceName(connected) + " has no settings to adjust"
                                          : std::string("No video capture device is connected"));
    }
    dialogs_->showSourceDialog(device.deviceName(connected), *device.controls());
}

void CaptureControlBase::ShowFormatDialog()
{
    DeviceSessionBase& device = session();
    requireDialogs();
    // Checked before the dialog opens, so the user is not asked for a format that would then be
    // refused.
    requireIdle("change the video format");
    const int connected = device.connectedIndex();
    if (connected < 0) {
        throw CaptureError("No video capture device is connected");
    }
    const auto chosen = FormatChoice::ask(*dialogs_, device.deviceName(connected),
                                          device.formatsOf(connected), device.format(), device.isConnected());
    if (chosen) {
        // applyFormat() repeats the idle and connection checks, because it is also called
        // directly.
        applyFormat(*chosen);
    }
}

void CaptureControlBase::ShowAudioDialog()
{
    ready();
    requireDialogs();
    SettingsDialogs::showAudio(*dialogs_, settings_, audioSources());
}

VideoFormat CaptureControlBase::currentFormat()
{
    // videoFormat() may only be called once the control is ready.
    ready();
    return videoFormat();
}

void CaptureControlBase::applyFormat(const VideoFormat& wanted)
{
    DeviceSessionBase& device = session();
    requireIdle("change the video format");
    const int connected = device.connectedIndex();
    if (connected < 0) {
        throw CaptureError("No video capture device is connected");
    }
    // The wanted format is checked against the connected device's list before changeFormat() is
    // called.
    FormatChoice::requireOffered(events_, device.deviceName(connected), device.formatsOf(connected), wanted);
    device.changeFormat(wanted);
    followVideoSize();
}

void CaptureControlBase::ShowDisplayDialog()
{
    ready();
    requireDialogs();
    if (SettingsDialogs::showDisplay(*dialogs_, settings_)) {
        applySettings();
        if (preview_ != nullptr) {
            preview_->previewAreaChanged();  // the window redraws with the new options
        }
    }
}

bool CaptureControlBase::AutoSize()
{
    ready();
    return settings_.autoSize;
}

void CaptureControlBase::setAutoSize(bool on)
{
    ready();
    // Set before followVideoSize(), which reads it: turning AutoSize on makes the area take the
    // video's size.
    settings_.autoSize = on;
    followVideoSize();
}

bool CaptureControlBase::AutoCenter()
{
    ready();
    return settings_.display.autoCenter;
}

void CaptureControlBase::setAutoCenter(bool on)
{
    ready();
    // AutoCenter and StretchPreview are only stored; applySettings() is not called for them.
    settings_.display.autoCenter = on;
}

bool CaptureControlBase::StretchPreview()
{
    ready();
    return settings_.display.stretchPreview;
}

void CaptureControlBase::setStretchPreview(bool on)
{
    ready();
    settings_.display.stretchPreview = on;
}

bool CaptureControlBase::PreviewEnabled()
{
    ready();
    return settings_.display.previewEnabled;
}

void CaptureControlBase::setPreviewEnabled(bool on)
{
    ready();
    settings_.display.previewEnabled = on;
    applySettings();
}

bool CaptureControlBase::CaptureAudio()
{
    ready();
    return settings_.captureAudio;
}

void CaptureControlBase::setCaptureAudio(bool on)
{
    ready();
    settings_.captureAudio = on;
}

bool CaptureControlBase::PreciseCaptureControl()
{
    ready();
    return settings_.preciseCaptureControl;
}

void CaptureControlBase::setPreciseCaptureControl(bool on)
{
    ready();
    settings_.preciseCaptureControl = on;
}

bool CaptureControlBase::ConfirmCapture()
{
    ready();
    return settings_.confirmCapture;
}

void CaptureControlBase::setConfirmCapture(bool on)
{
    ready();
    settings_.confirmCapture = on;
}

bool CaptureControlBase::FrameEventsEnabled()
{
    ready();
    return settings_.frameEventsEnabled;
}

void CaptureControlBase::setFrameEventsEnabled(bool on)
{
    ready();
    settings_.frameEventsEnabled = on;
    // The event forwarder reads this flag directly, so frame events stop at once, even before the
    // device applies it.
    applySettings();
}

int CaptureControlBase::Width()
{
    ready();
    return previewArea_.width();
}

void CaptureControlBase::setWidth(int pixels)
{
    ready();
    // AutoSize and the video format are passed in so the area can refuse a size and keep the old
    // one.
    previewArea_.setWidth(pixels, settings_.autoSize, videoFormat());
}

int CaptureControlBase::Height()
{
    ready();
    return previewArea_.height();
}

void CaptureControlBase::setHeight(int pixels)
{
    ready();
    previewArea_.setHeight(pixels, settings_.autoSize, videoFormat());
}

}  // namespace quintarn

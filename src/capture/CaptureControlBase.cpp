#include "capture/CaptureControlBase.h"

#include "capture/CaptureError.h"
#include "capture/SettingsDialogs.h"

namespace quintarn {

void CaptureControlBase::followVideoSize()
{
    if (previewArea_.follow(videoFormat(), settings_.autoSize) && preview_ != nullptr) {
        preview_->previewAreaChanged();
    }
}

void CaptureControlBase::requireDialogs() const
{
    if (dialogs_ == nullptr) {
        throw CaptureError("The device dialogs cannot be shown here");
    }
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

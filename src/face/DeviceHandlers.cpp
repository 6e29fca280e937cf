/*
 * Turns clicks on the window's device controls into calls on the capture control, and writes the
 * control's state back into the boxes. One table pairs each settings check box with the control's
 * getter and setter member pointers, so reading the boxes at start-up and handling a click walk
 * the same list. Both size boxes share one routine that takes a setter and getter pair. Writes to
 * the control and its dialogs report a failure in a box rather than passing it on, and each change
 * that can move the picture ends by telling the preview placement to follow the control.
 */
#include "face/DeviceHandlers.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace quintarn {

namespace {

// A check box and the member pointers to the control's bool getter and setter, called as
// (ezVidCap1_.*getter)() by the handlers below.
struct SettingBox {
    ControlId box;
    bool (CaptureControl::*getter)();
    void (CaptureControl::*setter)(bool);
};

// In the order in which the start-up reads them.
constexpr SettingBox kSettingBoxes[] = {
    {ControlId::chkAutoSize, &CaptureControl::AutoSize, &CaptureControl::setAutoSize},
    {ControlId::chkCenter, &CaptureControl::AutoCenter, &CaptureControl::setAutoCenter},
    {ControlId::chkStretch, &CaptureControl::StretchPreview, &CaptureControl::setStretchPreview},
    {ControlId::chkAudio, &CaptureControl::CaptureAudio, &CaptureControl::setCaptureAudio},
    {ControlId::chkPreRoll, &CaptureControl::PreciseCaptureControl,
     &CaptureControl::setPreciseCaptureControl},
    {ControlId::chkUserConfirm, &CaptureControl::ConfirmCapture, &CaptureControl::setConfirmCapture},
    {ControlId::chkPreview, &CaptureControl::PreviewEnabled, &CaptureControl::setPreviewEnabled},
    {ControlId::chkFrameCallback, &CaptureControl::FrameEventsEnabled,
     &CaptureControl::setFrameEventsEnabled},
};

// A linear search of the eight entries; null for any control that is not a settings box, which
// both isSettingBox and settingBoxClicked rely on.
const SettingBox* settingOf(ControlId box)
{
    const auto found = std::find_if(std::begin(kSettingBoxes), std::end(kSettingBoxes),
                                    [box](const SettingBox& setting) { return setting.box == box; });
    return found == std::end(kSettingBoxes) ? nullptr : found;
}

// A size asked for beyond any screen is clamped to this many pixels, and then refused by the
// control like any other size it cannot take.
constexpr float kLargestAskedPixels = 1.0e6f;

}  // namespace

void DeviceHandlers::UpdateDeviceButtons()
{
    // All six buttons are switched off first, so a capability the driver lacks leaves its button
    // off; the checks below then switch on only what the driver reports.
    for (const ControlId button : {ControlId::cmdAudioDlg, ControlId::cmdFormatDlg, ControlId::cmdDisplayDlg,
                                   ControlId::cmdSourceDlg, ControlId::cmdCapture, ControlId::cmdCompDlg}) {
        view_.setEnabled(button, false);
    }
    // Capture and the compressor dialog need at least one driver, not a particular capability.
    if (ezVidCap1_.DriverCount() > 0) {
        view_.setEnabled(ControlId::cmdCapture, true);
        view_.setEnabled(ControlId::cmdCompDlg, true);
    }
    if (ezVidCap1_.HasAudio()) {
        view_.setEnabled(ControlId::cmdAudioDlg, true);
    }
    if (ezVidCap1_.HasFormatDialog()) {
        view_.setEnabled(ControlId::cmdFormatDlg, true);
    }
    if (ezVidCap1_.HasDisplayDialog()) {
        view_.setEnabled(ControlId::cmdDisplayDlg, true);
    }
    if (ezVidCap1_.HasSourceDialog()) {
        view_.setEnabled(ControlId::cmdSourceDlg, true);
    }
}

void DeviceHandlers::readSizeBoxes()
{
    view_.setText(ControlId::txtWidth, std::to_string(ezVidCap1_.Width()));
    view_.setText(ControlId::txtHeight, std::to_string(ezVidCap1_.Height()));
}

void DeviceHandlers::readSettingsBoxes()
{
    for (const SettingBox& setting : kSettingBoxes) {
        view_.setTicked(setting.box, (ezVidCap1_.*setting.getter)());
    }
}

bool DeviceHandlers::isSettingBox(ControlId box)
{
    return settingOf(box) != nullptr;
}

void DeviceHandlers::settingBoxClicked(ControlId box)
{
    const SettingBox* setting = settingOf(box);
    if (setting == nullptr) {
        return;
    }
    // If the setter throws, the box is reset from the getter, so the tick always matches what the
    // control kept; the preview follows either way.
    try {
        (ezVidCap1_.*setting->setter)(view_.isTicked(box));
    } catch (const std::exception& failure) {
        failures_.showInformation(failure.what());
        view_.setTicked(box, (ezVidCap1_.*setting->getter)());
    }
    preview_.followControl();
}

void DeviceHandlers::applyPreviewSize(ControlId box, void (CaptureControl::*setter)(int),
                                      int (CaptureControl::*getter)())
{
    const std::optional<float> asked = numbers_.readNumber(view_.text(box));
    // A text that reads as no number, or as an infinite or NaN one, skips the setter entirely.
    if (asked && std::isfinite(*asked)) {
        // Whole pixels.
        const float clamped = std::clamp(*asked, -kLargestAskedPixels, kLargestAskedPixels);
        // Clamping first keeps lround and the int cast in range: "2.5e9" becomes 1000000, and
        // lround rounds halves away from zero, so 159.5 gives 160 and -0.5 gives -1.
        const int pixels = static_cast<int>(std::lround(clamped));
        try {
            (ezVidCap1_.*setter)(pixels);
        } catch (const std::exception& failure) {
            failures_.showInformation(failure.what());
        }
    }
    // Text that is no number changes nothing on the control; either way the box shows the size
    // the control really has.
    view_.setText(box, std::to_string((ezVidCap1_.*getter)()));
    // Runs even when nothing was set, so the area matches the control after every click.
    preview_.followControl();
}

void DeviceHandlers::cmdWidth_Click()
{
    applyPreviewSize(ControlId::txtWidth, &CaptureControl::setWidth, &CaptureControl::Width);
}

void DeviceHandlers::cmdHeight_Click()
{
    applyPreviewSize(ControlId::txtHeight, &CaptureControl::setHeight, &CaptureControl::Height);
}

void DeviceHandlers::cmdSourceDlg_Click()
{
    failures_.runReportingFailure([this] { ezVidCap1_.ShowSourceDialog(); });
}

void DeviceHandlers::cmdFormatDlg_Click()
{
    failures_.runReportingFailure([this] { ezVidCap1_.ShowFormatDialog(); });
    // A new format can change the picture's size, and with AutoSize the area's.
    preview_.followControl();
}

void DeviceHandlers::cmdDisplayDlg_Click()
{
    failures_.runReportingFailure([this] { ezVidCap1_.ShowDisplayDialog(); });
    // The display options include how the preview is drawn.
    preview_.followControl();
}

void DeviceHandlers::cmdCompDlg_Click()
{
    failures_.runReportingFailure([this] { ezVidCap1_.ShowCompressionDialog(); });
}

void DeviceHandlers::cmdAudioDlg_Click()
{
    failures_.runReportingFailure([this] { ezVidCap1_.ShowAudioDialog(); });
}

void DeviceHandlers::cmdCapture_Click()
{
    // A capture that fails to start shows its description; nothing else on the window changes.
    failures_.runReportingFailure([this] { ezVidCap1_.StartCapture(); });
}

}  // namespace quintarn

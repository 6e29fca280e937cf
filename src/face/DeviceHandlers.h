#pragma once

#include "capture/CaptureControl.h"
#include "face/ControlId.h"
#include "face/FailureReporter.h"
#include "face/PreviewPlacement.h"
#include "face/WindowView.h"
#include "platform/LocaleNumberReader.h"

namespace quintarn {

// The controls that steer the capture control: the device buttons enabled by the driver's
// capabilities, the eight settings check boxes, the preview size boxes, the driver's dialogs and
// the capture. The control owns every setting; the boxes mirror them.
class DeviceHandlers {
public:
    DeviceHandlers(CaptureControl& ezVidCap1, WindowView& view, const LocaleNumberReader& numbers,
                   FailureReporter& failures, PreviewPlacement& preview)
        : ezVidCap1_(ezVidCap1), view_(view), numbers_(numbers), failures_(failures), preview_(preview)
    {
    }

    // Enables each device button whose capability the connected driver has. Once, at start-up:
    // the buttons keep that state when another driver is chosen.
    void UpdateDeviceButtons();
    // Start-up: the size boxes show the control's Width and Height, the check boxes its settings.
    // Setting a box in code runs no click handler, so no setting of the control is written.
    void readSizeBoxes();
    void readSettingsBoxes();

    // Whether `box` is one of the eight settings check boxes.
    static bool isSettingBox(ControlId box);
    // The chk*_Click handlers: writes the box's ticked state into its setting of the control.
    // When the control refuses, the failure is shown and the box shows the setting it kept.
    void settingBoxClicked(ControlId box);

    // Set Width / Set Height: the box's number (by the user's locale) becomes the control's size;
    // then the box shows the size the control really took.
    void cmdWidth_Click();
    void cmdHeight_Click();

    // The driver's dialogs and the capture; a failure is shown, not fatal.
    void cmdSourceDlg_Click();
    void cmdFormatDlg_Click();
    void cmdDisplayDlg_Click();
    void cmdCompDlg_Click();
    void cmdAudioDlg_Click();
    void cmdCapture_Click();

private:
    void applyPreviewSize(ControlId box, void (CaptureControl::*setter)(int),
                          int (CaptureControl::*getter)());

    CaptureControl& ezVidCap1_;
    WindowView& view_;
    const LocaleNumberReader& numbers_;
    FailureReporter& failures_;
    PreviewPlacement& preview_;
};

}  // namespace quintarn

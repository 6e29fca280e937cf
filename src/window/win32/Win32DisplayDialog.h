#pragma once

#include "capture/DeviceDialogPort.h"
#include "window/win32/Win32DialogMeasure.h"
#include "window/win32/Win32ModalDialog.h"

#include <optional>

namespace quintarn {

// "Display Options" on Win32: whether the live picture shows, is stretched to the preview area and
// is centred there when smaller, and the preview's highest rate in a number field with arrows. OK
// takes a rate only as SettingsDialogs reads it (a whole number the preview takes): another is
// told in red under the field, which keeps the focus, and the dialog stays open.
class Win32DisplayDialog final : public Win32ModalDialog {
public:
    Win32DisplayDialog(const DisplayOptions& current, const Win32DialogMeasure& measure);

    // Shows it modal over `owner`: the options chosen, none when cancelled.
    std::optional<DisplayOptions> run(HWND owner);

    // Its controls, for tests that work it as a user would.
    static constexpr int kShowPictureId = 10;
    static constexpr int kStretchId = 11;
    static constexpr int kCentreId = 12;
    static constexpr int kRateId = 13;
    static constexpr int kRateArrowsId = 14;
    static constexpr int kAlertId = 15;

private:
    static Win32DialogTemplate dialogTemplate(const Win32DialogMeasure& measure);
    bool onInit() override;
    bool onAccept() override;

    DisplayOptions options_;
    Win32DialogTemplate template_;
};

}  // namespace quintarn

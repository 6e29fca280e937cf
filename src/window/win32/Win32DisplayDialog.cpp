/*
 * Builds and runs the modal display dialog: three check boxes, a frames-a-second number field with
 * arrows and a unit label, a message line for alerts, and OK and Cancel. The constructor lays out
 * the template from measured text widths and passes kAlertId to showAlertsIn. onInit copies
 * options_ into the controls. onAccept checks the rate text first: on failure it shows the error
 * and returns the focus to the field, and on success it copies all four values back. run returns
 * options_ only when runModal reports true.
 */
#include "window/win32/Win32DisplayDialog.h"

#include "base/win32/Utf16Text.h"
#include "capture/DeviceDialogTexts.h"
#include "capture/SettingsDialogs.h"
#include "window/win32/Win32DialogItems.h"

#include <algorithm>
#include <string>

namespace quintarn {

namespace {

// Dialog units.
constexpr short kMargin = 7;
constexpr short kGap = 4;
constexpr short kCheckRow = 14;
constexpr short kFieldWidth = 40;  // with its arrows
constexpr short kAlertHeight = 18;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kCheckBoxExtras = 16;  // the box and its gap before the text

}  // namespace

Win32DisplayDialog::Win32DisplayDialog(const DisplayOptions& current, const Win32DialogMeasure& measure)
    : options_(current), template_(dialogTemplate(measure))
{
    showAlertsIn(kAlertId);
}

Win32DialogTemplate Win32DisplayDialog::dialogTemplate(const Win32DialogMeasure& measure)
{
    const std::wstring checks[] = {utf16FromUtf8ForDisplay(DeviceDialogTexts::kShowPicture),
                                   utf16FromUtf8ForDisplay(DeviceDialogTexts::kStretchPicture),
                                   utf16FromUtf8ForDisplay(DeviceDialogTexts::kCentrePicture)};
    const std::wstring refresh = utf16FromUtf8ForDisplay(DeviceDialogTexts::kRefreshAtMost);
    const std::wstring unit = utf16FromUtf8ForDisplay(DeviceDialogTexts::kFramesASecond);
    const std::wstring title = utf16FromUtf8ForDisplay(DeviceDialogTexts::kDisplayTitle);
    // The content width is the wider of the rate row and the longest check box text plus
    // kCheckBoxExtras.
    short contentWidth =
        static_cast<short>(measure.textWidth(refresh) + kGap + kFieldWidth + kGap + measure.textWidth(unit));
    for (const std::wstring& check : checks) {
        contentWidth = std::max<short>(contentWidth, measure.textWidth(check) + kCheckBoxExtras);
    }
    const short width =
        std::max({static_cast<short>(2 * kMargin + contentWidth),
                  static_cast<short>(2 * kMargin + 2 * kButtonWidth + kGap), measure.titleWidth(title)});
    // The rate row sits at 7 + 42 + 4 = 53, the alert at 53 + 14 + 4 = 71 and the buttons at 71 +
    // 18 + 4 = 93, so the dialog is 93 + 14 + 7 = 114 tall.
    const short rateTop = static_cast<short>(kMargin + 3 * kCheckRow + kGap);
    const short alertTop = static_cast<short>(rateTop + kButtonHeight + kGap);
    const short buttonsTop = static_cast<short>(alertTop + kAlertHeight + kGap);
    Win32DialogTemplate dialog(title, width, static_cast<short>(buttonsTop + kButtonHeight + kMargin));
    const int checkIds[] = {kShowPictureId, kStretchId, kCentreId};
    for (int row = 0; row < 3; ++row) {
        // Each check box spans the full width between the margins.
        dialog.addCheckBox(checks[row], checkIds[row], kMargin, static_cast<short>(kMargin + row * kCheckRow),
                           static_cast<short>(width - 2 * kMargin));
    }
    const short refreshWidth = measure.textWidth(refresh);
    dialog.addLabel(refresh, kMargin, rateTop, refreshWidth);
    const short fieldLeft = static_cast<short>(kMargin + refreshWidth + kGap);
    dialog.addNumberField(kRateId, fieldLeft, rateTop, kFieldWidth, false);
    // This must follow addNumberField directly, because the arrows take the control added just
    // before them as their buddy.
    dialog.addNumberArrows(kRateArrowsId);
    dialog.addLabel(unit, static_cast<short>(fieldLeft + kFieldWidth + kGap), rateTop,
                    measure.textWidth(unit));
    dialog.addMessage(kAlertId, kMargin, alertTop, static_cast<short>(width - 2 * kMargin), kAlertHeight);
    const short cancelLeft = static_cast<short>(width - kMargin - kButtonWidth);
    dialog.addButton(L"OK", IDOK, static_cast<short>(cancelLeft - kGap - kButtonWidth), buttonsTop,
                     kButtonWidth, true);
    dialog.addButton(L"Cancel", IDCANCEL, cancelLeft, buttonsTop, kButtonWidth);
    return dialog;
}

std::optional<DisplayOptions> Win32DisplayDialog::run(HWND owner)
{
    if (!runModal(owner, template_)) {
        return std::nullopt;
    }
    return options_;
}

bool Win32DisplayDialog::onInit()
{
    Win32DialogItems::setTicked(dialog(), kShowPictureId, options_.previewEnabled);
    Win32DialogItems::setTicked(dialog(), kStretchId, options_.stretchPreview);
    Win32DialogItems::setTicked(dialog(), kCentreId, options_.autoCenter);
    // The range is set before the text. The arrows read their position from the field, so the
    // field's text is what they start from.
    Win32DialogItems::setNumberArrows(dialog(), kRateArrowsId, SettingsDialogs::kSlowestPreviewPerSecond,
                                      SettingsDialogs::kFastestPreviewPerSecond, 1);
    Win32DialogItems::setText(dialog(), kRateId, std::to_string(options_.previewFramesPerSecond));
    return true;
}

bool Win32DisplayDialog::onAccept()
{
    // previewRateOf yields no value when the text is not an accepted rate.
    const auto rate = SettingsDialogs::previewRateOf(Win32DialogItems::text(dialog(), kRateId));
    if (!rate) {
        Win32DialogItems::setText(dialog(), kAlertId, SettingsDialogs::previewRateError());
        // Focus is moved to the field through WM_NEXTDLGCTL, and then all its text is selected so
        // that typing replaces the bad rate.
        const HWND field = ::GetDlgItem(dialog(), kRateId);
        ::SendMessageW(dialog(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
        ::SendMessageW(field, EM_SETSEL, 0, -1);
        // Returning here leaves options_ untouched, check boxes included.
        return false;
    }
    // The boxes are read only after the rate passes, so a refused accept changes nothing.
    options_.previewEnabled = Win32DialogItems::isTicked(dialog(), kShowPictureId);
    options_.stretchPreview = Win32DialogItems::isTicked(dialog(), kStretchId);
    options_.autoCenter = Win32DialogItems::isTicked(dialog(), kCentreId);
    options_.previewFramesPerSecond = *rate;
    return true;
}

}  // namespace quintarn

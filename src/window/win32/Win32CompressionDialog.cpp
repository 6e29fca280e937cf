/*
 * Builds and runs the modal compression dialog: an encoder drop-down list, a quality slider with
 * its number in a label beside it, and OK and Cancel. The constructor lays out the template once,
 * from measured text widths. run then hands it to runModal, and the overrides take over: onInit
 * fills the controls, followEncoder keeps the slider enabled only for an encoder with a quality,
 * each WM_HSCROLL copies the slider's position into the number label, and onAccept writes the
 * choice into options_. run returns options_ only when runModal reports true, and nullopt
 * otherwise.
 */
#include "window/win32/Win32CompressionDialog.h"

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
constexpr short kRowHeight = 18;
constexpr short kNumberWidth = 16;
constexpr short kNarrowestList = 130;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;

}  // namespace

// template_ is built in the initializer list by dialogTemplate, which reads encoders_. This works
// only because encoders_ is declared before template_, so the vector has been moved in first.
Win32CompressionDialog::Win32CompressionDialog(std::vector<EncoderChoice> encoders,
                                               const CompressionOptions& current,
                                               const Win32DialogMeasure& measure)
    : encoders_(std::move(encoders)), options_(current), template_(dialogTemplate(measure))
{
}

Win32DialogTemplate Win32CompressionDialog::dialogTemplate(const Win32DialogMeasure& measure) const
{
    const std::wstring compressor = utf16FromUtf8ForDisplay(DeviceDialogTexts::kCompressor);
    const std::wstring quality = utf16FromUtf8ForDisplay(DeviceDialogTexts::kQuality);
    const std::wstring title = utf16FromUtf8ForDisplay(DeviceDialogTexts::kCompressionTitle);
    // Both fields start at one column past the wider of the two labels.
    const short labelWidth = std::max(measure.textWidth(compressor), measure.textWidth(quality));
    short listWidth = kNarrowestList;
    for (const EncoderChoice& encoder : encoders_) {
        // The list grows to the widest encoder name plus 16 units, but never goes below
        // kNarrowestList.
        listWidth =
            std::max<short>(listWidth, measure.textWidth(utf16FromUtf8ForDisplay(encoder.displayName)) + 16);
    }
    // The widest of the field row, the two buttons and the title. With labelWidth 40 and list 130,
    // the row is 14 + 40 + 4 + 130 = 188 and the buttons need 14 + 100 + 4 = 118.
    const short width =
        std::max({static_cast<short>(2 * kMargin + labelWidth + kGap + listWidth),
                  static_cast<short>(2 * kMargin + 2 * kButtonWidth + kGap), measure.titleWidth(title)});
    const short right = static_cast<short>(width - kMargin);
    const short fieldLeft = static_cast<short>(kMargin + labelWidth + kGap);
    // The top is 7 + 36 + 4 = 47, so the dialog is 47 + 14 + 7 = 68 units tall.
    const short buttonsTop = static_cast<short>(kMargin + 2 * kRowHeight + kGap);
    Win32DialogTemplate dialog(title, width, static_cast<short>(buttonsTop + kButtonHeight + kMargin));
    dialog.addLabel(compressor, kMargin, kMargin, labelWidth);
    dialog.addDropDownList(kEncoderId, fieldLeft, kMargin, static_cast<short>(right - fieldLeft));
    const short qualityTop = static_cast<short>(kMargin + kRowHeight);
    dialog.addLabel(quality, kMargin, qualityTop, labelWidth);
    // The slider leaves a gap and kNumberWidth free at its right for the number label.
    dialog.addSlider(kQualityId, fieldLeft, qualityTop,
                     static_cast<short>(right - fieldLeft - kGap - kNumberWidth), true);
    // The label starts empty and is filled by onInit and onMessage.
    dialog.addLabel(L"", static_cast<short>(right - kNumberWidth), qualityTop, kNumberWidth,
                    kQualityNumberId);
    const short cancelLeft = static_cast<short>(width - kMargin - kButtonWidth);
    dialog.addButton(L"OK", IDOK, static_cast<short>(cancelLeft - kGap - kButtonWidth), buttonsTop,
                     kButtonWidth, true);
    dialog.addButton(L"Cancel", IDCANCEL, cancelLeft, buttonsTop, kButtonWidth);
    return dialog;
}

std::optional<CompressionOptions> Win32CompressionDialog::run(HWND owner)
{
    if (!runModal(owner, template_)) {
        return std::nullopt;
    }
    return options_;
}

bool Win32CompressionDialog::onInit()
{
    std::vector<std::string> names;
    // The list starts on the first encoder, or on none when there are no encoders. An encoder
    // whose factory name matches the current options replaces it, and if several match, the last
    // one wins.
    int chosen = encoders_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < encoders_.size(); ++i) {
        names.push_back(encoders_[i].displayName);
        if (encoders_[i].factoryName == options_.encoderFactoryName) {
            chosen = static_cast<int>(i);
        }
    }
    Win32DialogItems::fillList(dialog(), kEncoderId, names, chosen);
    // The quality is clamped so the slider and its number agree even if the stored quality is out
    // of range.
    const int quality =
        std::clamp(options_.quality, SettingsDialogs::kLowestQuality, SettingsDialogs::kHighestQuality);
    Win32DialogItems::setSlider(dialog(), kQualityId, SettingsDialogs::kLowestQuality,
                                SettingsDialogs::kHighestQuality, 1, quality);
    Win32DialogItems::setText(dialog(), kQualityNumberId, std::to_string(quality));
    // With no encoders nothing can be chosen, so OK is disabled.
    Win32DialogItems::setEnabled(dialog(), IDOK, !encoders_.empty());
    // This call is needed because filling the list sends no CBN_SELCHANGE, so the slider would not
    // otherwise match the first choice.
    followEncoder();
    return true;
}

void Win32CompressionDialog::followEncoder()
{
    const int chosen = Win32DialogItems::listChoice(dialog(), kEncoderId);
    // The check chosen >= 0 comes first so encoders_ is never indexed with -1.
    const bool hasQuality =
        chosen >= 0 && SettingsDialogs::hasQuality(encoders_[static_cast<std::size_t>(chosen)].factoryName);
    Win32DialogItems::setEnabled(dialog(), kQualityId, hasQuality);
    Win32DialogItems::setEnabled(dialog(), kQualityNumberId, hasQuality);
}

void Win32CompressionDialog::onCommand(int id, int notification, HWND)
{
    if (id == kEncoderId && notification == CBN_SELCHANGE) {
        followEncoder();
    }
}

bool Win32CompressionDialog::onMessage(UINT message, WPARAM, LPARAM, INT_PTR& result)
{
    // Every other message returns false and is left unhandled here.
    if (message != WM_HSCROLL) {
        return false;
    }
    // Any horizontal scroll refreshes the number from the quality slider, the only slider in this
    // dialog.
    Win32DialogItems::setText(dialog(), kQualityNumberId,
                              std::to_string(Win32DialogItems::sliderValue(dialog(), kQualityId)));
    result = TRUE;
    return true;
}

bool Win32CompressionDialog::onAccept()
{
    const int chosen = Win32DialogItems::listChoice(dialog(), kEncoderId);
    // With no entry chosen, accept returns false and options_ stays as it was.
    if (chosen < 0) {
        return false;
    }
    options_.encoderFactoryName = encoders_[static_cast<std::size_t>(chosen)].factoryName;
    // The slider is read even when it is disabled, so that encoder keeps the quality it showed.
    options_.quality = Win32DialogItems::sliderValue(dialog(), kQualityId);
    return true;
}

}  // namespace quintarn

/*
 * Builds a three-list format dialog whose layout is computed from measured text, runs it modally,
 * and keeps the lists in step with FormatSelection. Each list shows labels and a selected index
 * taken from the selection, and a change in one list refills only the lists after it. A
 * pixel-format change refills sizes and then rates, while a size change refills rates only. The
 * selection therefore decides the contents and the lists only display them.
 */
#include "window/win32/Win32VideoFormatDialog.h"

#include "base/win32/Utf16Text.h"
#include "capture/DeviceDialogTexts.h"
#include "window/win32/Win32DialogItems.h"

#include <algorithm>

namespace quintarn {

namespace {

// Dialog units.
constexpr short kMargin = 7;
constexpr short kGap = 4;
constexpr short kRowHeight = 18;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kNarrowestList = 110;
constexpr short kListArrow = 16;

}  // namespace

Win32VideoFormatDialog::Win32VideoFormatDialog(const std::string& deviceName,
                                               std::vector<VideoFormat> offered, const VideoFormat& current,
                                               const Win32DialogMeasure& measure)
    : selection_(offered, current), template_(dialogTemplate(deviceName, offered, measure))
{
}

Win32DialogTemplate Win32VideoFormatDialog::dialogTemplate(const std::string& deviceName,
                                                           const std::vector<VideoFormat>& offered,
                                                           const Win32DialogMeasure& measure) const
{
    // Kept in row order, matching ids below, so labels[row] and ids[row] describe the same row.
    const std::wstring labels[] = {utf16FromUtf8ForDisplay(DeviceDialogTexts::kPixelFormat),
                                   utf16FromUtf8ForDisplay(DeviceDialogTexts::kSize),
                                   utf16FromUtf8ForDisplay(DeviceDialogTexts::kFrameRate)};
    short labelWidth = 0;
    for (const std::wstring& label : labels) {
        labelWidth = std::max(labelWidth, measure.textWidth(label));
    }
    // Wide enough for every entry any choice can bring into a list.
    short listWidth = kNarrowestList;
    // Each entry needs its text width plus kListArrow for the drop-down arrow. The widest entry
    // wins, and the list is never narrower than kNarrowestList.
    const auto widen = [&](const std::string& entry) {
        listWidth =
            std::max<short>(listWidth, measure.textWidth(utf16FromUtf8ForDisplay(entry)) + kListArrow);
    };
    // Every offered format is measured, not just the current one, because any of them can fill a
    // list after a choice; the width then stays fixed while choices change.
    for (const VideoFormat& format : offered) {
        widen(FormatSelection::describePixelFormat(format.pixelFormat));
        widen(FormatSelection::describeSize(format.width, format.height));
        widen(FormatSelection::describeRate(format.fpsNumerator, format.fpsDenominator));
    }
    const std::wstring title = utf16FromUtf8ForDisplay(DeviceDialogTexts::formatTitle(deviceName));
    // The widest of three needs sets the width. For example, with labelWidth 40 and listWidth 110
    // the label row needs 7+7+40+4+110 = 168, and the buttons need 14+100+4 = 118. So the width is
    // 168 unless the title is wider.
    const short width =
        std::max({static_cast<short>(2 * kMargin + labelWidth + kGap + listWidth),
                  static_cast<short>(2 * kMargin + 2 * kButtonWidth + kGap), measure.titleWidth(title)});
    // Lists are right-aligned. In the 168 example, listLeft = 168-7-110 = 51, which is just past
    // the labels; a wider title widens the gap between labels and lists instead.
    const short listLeft = static_cast<short>(width - kMargin - listWidth);
    // Below the three rows: 7+3*18+4 = 65, so the dialog is 65+14+7 = 86 tall.
    const short buttonsTop = static_cast<short>(kMargin + 3 * kRowHeight + kGap);
    Win32DialogTemplate dialog(title, width, static_cast<short>(buttonsTop + kButtonHeight + kMargin));
    const int ids[] = {kPixelFormatId, kSizeId, kRateId};
    for (int row = 0; row < 3; ++row) {
        const auto top = static_cast<short>(kMargin + row * kRowHeight);
        dialog.addLabel(labels[row], kMargin, top, labelWidth);
        dialog.addDropDownList(ids[row], listLeft, top, listWidth);
    }
    const short cancelLeft = static_cast<short>(width - kMargin - kButtonWidth);
    // OK sits left of Cancel. In the 168 example, Cancel starts at 111 and OK at 111-4-50 = 57.
    dialog.addButton(L"OK", IDOK, static_cast<short>(cancelLeft - kGap - kButtonWidth), buttonsTop,
                     kButtonWidth, true);
    dialog.addButton(L"Cancel", IDCANCEL, cancelLeft, buttonsTop, kButtonWidth);
    return dialog;
}

std::optional<VideoFormat> Win32VideoFormatDialog::run(HWND owner)
{
    // A false result from runModal is treated as cancelled, so no format comes back.
    if (!runModal(owner, template_)) {
        return std::nullopt;
    }
    return selection_.chosen();
}

bool Win32VideoFormatDialog::onInit()
{
    // Fills the pixel formats first, then showSizes fills sizes and rates. This order matters
    // because each later list depends on the choice in the one before it.
    Win32DialogItems::fillList(dialog(), kPixelFormatId, selection_.pixelFormatLabels(),
                               selection_.pixelFormatIndex());
    showSizes();
    // With nothing offered there is nothing to confirm, so OK stays disabled.
    Win32DialogItems::setEnabled(dialog(), IDOK, selection_.hasChoices());
    return true;
}

void Win32VideoFormatDialog::onCommand(int id, int notification, HWND)
{
    // Only selection changes matter here; button clicks and other list notifications carry other
    // codes and return at once.
    if (notification != CBN_SELCHANGE) {
        return;
    }
    const int chosen = Win32DialogItems::listChoice(dialog(), id);
    if (id == kPixelFormatId) {
        // The selection is updated before the dependent lists are refilled, because their labels
        // and indices are read from it.
        selection_.choosePixelFormat(chosen);
        showSizes();
    } else if (id == kSizeId) {
        selection_.chooseSize(chosen);
        showRates();
    } else if (id == kRateId) {
        selection_.chooseRate(chosen);
    }
}

void Win32VideoFormatDialog::showSizes()
{
    Win32DialogItems::fillList(dialog(), kSizeId, selection_.sizeLabels(), selection_.sizeIndex());
    showRates();
}

void Win32VideoFormatDialog::showRates()
{
    Win32DialogItems::fillList(dialog(), kRateId, selection_.rateLabels(), selection_.rateIndex());
}

}  // namespace quintarn

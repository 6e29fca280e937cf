/*
 * Builds the Audio dialog's template once, from measured text widths, and runs it modally. On
 * opening, the source, sample-rate and channel drop-down lists are filled from the sources and
 * `SettingsDialogs`, with the current options selected. On OK the three choices are read back into
 * `options_`, which `run` returns; a cancel returns nothing. With no sources, the template holds
 * only a message and one button carrying Cancel's id, so the dialog always ends without a result.
 */
#include "window/win32/Win32AudioDialog.h"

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
constexpr short kNarrowestList = 120;
constexpr short kMessageWidth = 200;
constexpr short kMessageHeight = 26;  // three lines
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;

// Returns the position of `wanted`, or 0 when it is absent, so an unknown current value selects
// the first entry. For example, 7 in {3, 7} gives 1, while 5 gives 0.
template <typename T> int indexOf(const std::vector<T>& list, const T& wanted)
{
    const auto found = std::find(list.begin(), list.end(), wanted);
    return found != list.end() ? static_cast<int>(found - list.begin()) : 0;
}

}  // namespace

// `template_` is declared after `sources_`, so `dialogTemplate` runs after the sources have been
// moved in and sees the real list.
Win32AudioDialog::Win32AudioDialog(std::vector<AudioSourceChoice> sources, const AudioOptions& current,
                                   const Win32DialogMeasure& measure)
    : sources_(std::move(sources)), options_(current), template_(dialogTemplate(measure))
{
}

Win32DialogTemplate Win32AudioDialog::dialogTemplate(const Win32DialogMeasure& measure) const
{
    const std::wstring title = utf16FromUtf8ForDisplay(DeviceDialogTexts::kAudioTitle);
    if (sources_.empty()) {
        // The width is the larger of the message plus its margins (7 + 200 + 7 = 214) and the
        // width the title needs.
        const short width =
            std::max(static_cast<short>(2 * kMargin + kMessageWidth), measure.titleWidth(title));
        // The button row starts at 7 + 26 + 4 = 37, so the dialog is 37 + 14 + 7 = 58 units tall.
        const short buttonsTop = static_cast<short>(kMargin + kMessageHeight + kGap);
        Win32DialogTemplate dialog(title, width, static_cast<short>(buttonsTop + kButtonHeight + kMargin));
        dialog.add({L"STATIC", utf16FromUtf8ForDisplay(DeviceDialogTexts::kNoAudioSource), kNoSourceId,
                    SS_LEFT | SS_NOPREFIX, kMargin, kMargin, static_cast<short>(width - 2 * kMargin),
                    kMessageHeight});
        // Its id is Cancel's, so that Enter, Escape and the close button all choose nothing.
        dialog.addButton(L"OK", IDCANCEL, static_cast<short>(width - kMargin - kButtonWidth), buttonsTop,
                         kButtonWidth, true);
        return dialog;
    }
    const std::wstring labels[] = {utf16FromUtf8ForDisplay(DeviceDialogTexts::kAudioSource),
                                   utf16FromUtf8ForDisplay(DeviceDialogTexts::kSampleRate),
                                   utf16FromUtf8ForDisplay(DeviceDialogTexts::kChannels)};
    // The label column is as wide as the widest of the three labels, so all lists line up at one
    // left edge.
    short labelWidth = 0;
    for (const std::wstring& label : labels) {
        labelWidth = std::max(labelWidth, measure.textWidth(label));
    }
    short listWidth = kNarrowestList;
    for (const AudioSourceChoice& source : sources_) {
        // Each source name gets 16 more units for the drop-down arrow. The column is never
        // narrower than 120.
        listWidth =
            std::max<short>(listWidth, measure.textWidth(utf16FromUtf8ForDisplay(source.displayName)) + 16);
    }
    // Wide enough for a label and a list, for two buttons side by side, and for the title,
    // whichever is widest.
    const short width =
        std::max({static_cast<short>(2 * kMargin + labelWidth + kGap + listWidth),
                  static_cast<short>(2 * kMargin + 2 * kButtonWidth + kGap), measure.titleWidth(title)});
    // Three rows of 18 under the margin put the buttons at 7 + 54 + 4 = 65, so the dialog is 86
    // units tall.
    const short buttonsTop = static_cast<short>(kMargin + 3 * kRowHeight + kGap);
    Win32DialogTemplate dialog(title, width, static_cast<short>(buttonsTop + kButtonHeight + kMargin));
    const int ids[] = {kSourceId, kSampleRateId, kChannelsId};
    for (int row = 0; row < 3; ++row) {
        // Row r starts at 7 + 18r. The lists sit right-aligned against the right margin.
        const auto top = static_cast<short>(kMargin + row * kRowHeight);
        dialog.addLabel(labels[row], kMargin, top, labelWidth);
        dialog.addDropDownList(ids[row], static_cast<short>(width - kMargin - listWidth), top, listWidth);
    }
    // Cancel sits at the right edge, and OK sits one gap and one button width to its left.
    const short cancelLeft = static_cast<short>(width - kMargin - kButtonWidth);
    dialog.addButton(L"OK", IDOK, static_cast<short>(cancelLeft - kGap - kButtonWidth), buttonsTop,
                     kButtonWidth, true);
    dialog.addButton(L"Cancel", IDCANCEL, cancelLeft, buttonsTop, kButtonWidth);
    return dialog;
}

std::optional<AudioOptions> Win32AudioDialog::run(HWND owner)
{
    // A run that does not report acceptance returns no options, whatever was changed in the lists.
    if (!runModal(owner, template_)) {
        return std::nullopt;
    }
    return options_;
}

bool Win32AudioDialog::onInit()
{
    // The no-source dialog has no lists to fill.
    if (sources_.empty()) {
        return true;
    }
    std::vector<std::string> names;
    for (const AudioSourceChoice& source : sources_) {
        names.push_back(source.displayName);
    }
    // The stored source index is clamped into range, so -1 selects source 0 and 5 with two sources
    // selects source 1. The early return above keeps the range from being empty.
    Win32DialogItems::fillList(dialog(), kSourceId, names,
                               std::clamp(options_.sourceIndex, 0, static_cast<int>(sources_.size()) - 1));
    std::vector<std::string> rates;
    // Rates are shown as, for example, "44100 Hz". The list keeps the order of
    // `audioSampleRatesHz`, so a list position indexes that vector directly in `onAccept`.
    for (const int rate : SettingsDialogs::audioSampleRatesHz()) {
        rates.push_back(std::to_string(rate) + " Hz");
    }
    Win32DialogItems::fillList(dialog(), kSampleRateId, rates,
                               indexOf(SettingsDialogs::audioSampleRatesHz(), options_.sampleRateHz));
    std::vector<std::string> channelNames;
    std::vector<int> channelCounts;
    // Counts and names are split into two vectors in the same order, so the current channel count
    // can be found by position with `indexOf`.
    for (const auto& [count, name] : SettingsDialogs::audioChannelChoices()) {
        channelCounts.push_back(count);
        channelNames.push_back(name);
    }
    Win32DialogItems::fillList(dialog(), kChannelsId, channelNames,
                               indexOf(channelCounts, options_.channels));
    return true;
}

bool Win32AudioDialog::onAccept()
{
    options_.sourceIndex = Win32DialogItems::listChoice(dialog(), kSourceId);
    const int rate = Win32DialogItems::listChoice(dialog(), kSampleRateId);
    const int channels = Win32DialogItems::listChoice(dialog(), kChannelsId);
    // A negative list choice is taken as position 0 before indexing the choices.
    options_.sampleRateHz =
        SettingsDialogs::audioSampleRatesHz()[static_cast<std::size_t>(std::max(0, rate))];
    options_.channels =
        SettingsDialogs::audioChannelChoices()[static_cast<std::size_t>(std::max(0, channels))].first;
    return true;
}

}  // namespace quintarn

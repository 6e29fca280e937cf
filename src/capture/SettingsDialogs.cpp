/*
 * Each show method hands the current settings to the DeviceDialogPort and returns untouched when
 * it gives nothing back. Display and compression clamp their numbers into range. An encoder not
 * offered, or audio with a bad source, rate or channel count, throws CaptureError before anything
 * is written.
 */
#include "capture/SettingsDialogs.h"

#include "capture/CaptureError.h"
#include "capture/TypedWholeNumber.h"

#include <algorithm>

namespace quintarn {
namespace {

// The audio choice is checked against these limits, which are wider than the dialog's own lists
// (rates 8000 to 48000, channels 1 and 2).
constexpr int kLowestSampleRateHz = 8000;
constexpr int kHighestSampleRateHz = 192000;
constexpr int kMostAudioChannels = 8;

}  // namespace

std::optional<int> SettingsDialogs::previewRateOf(std::string_view text)
{
    // Trimming, sign and range are left to TypedWholeNumber: " 5 " gives 5, while "0" or "121"
    // give none.
    return TypedWholeNumber::read(text, kSlowestPreviewPerSecond, kFastestPreviewPerSecond);
}

std::string SettingsDialogs::previewRateError()
{
    return "The preview's rate is a whole number of frames a second from " +
           std::to_string(kSlowestPreviewPerSecond) + " to " + std::to_string(kFastestPreviewPerSecond) + ".";
}

bool SettingsDialogs::hasQuality(const std::string& encoderFactoryName)
{
    // Only the exact factory name "uncompressed" lacks a quality; any other name has one.
    return encoderFactoryName != "uncompressed";
}

const std::vector<int>& SettingsDialogs::audioSampleRatesHz()
{
    // The function-local static is built once, so the returned reference stays valid.
    static const std::vector<int> rates{8000, 11025, 16000, 22050, 32000, 44100, 48000};
    return rates;
}

const std::vector<std::pair<int, std::string>>& SettingsDialogs::audioChannelChoices()
{
    static const std::vector<std::pair<int, std::string>> choices{{1, "Mono"}, {2, "Stereo"}};
    return choices;
}

bool SettingsDialogs::showDisplay(DeviceDialogPort& dialogs, CaptureSettings& settings)
{
    const auto chosen = dialogs.showDisplayDialog(settings.display);
    if (!chosen) {
        return false;
    }
    settings.display = *chosen;
    // Only the preview rate is forced into range, so 0 becomes 1 and 500 becomes 120, and the call
    // still returns true.
    settings.display.previewFramesPerSecond =
        std::clamp(chosen->previewFramesPerSecond, kSlowestPreviewPerSecond, kFastestPreviewPerSecond);
    return true;
}

void SettingsDialogs::showCompression(DeviceDialogPort& dialogs, CaptureSettings& settings,
                                      const std::vector<EncoderChoice>& encoders)
{
    const auto chosen = dialogs.showCompressionDialog(encoders, settings.compression);
    if (!chosen) {
        return;
    }
    // The choice is matched by factory name against the same list the dialog offered, so a throw
    // leaves settings.compression as it was.
    const bool offered = std::any_of(encoders.begin(), encoders.end(), [&](const EncoderChoice& encoder) {
        return encoder.factoryName == chosen->encoderFactoryName;
    });
    if (!offered) {
        throw CaptureError("The encoder " + chosen->encoderFactoryName + " is not available");
    }
    settings.compression = *chosen;
    settings.compression.quality = std::clamp(chosen->quality, kLowestQuality, kHighestQuality);
}

void SettingsDialogs::showAudio(DeviceDialogPort& dialogs, CaptureSettings& settings,
                                const std::vector<AudioSourceChoice>& sources)
{
    if (sources.empty()) {
        throw CaptureError("There is no audio source");
    }
    const auto chosen = dialogs.showAudioDialog(sources, settings.audio);
    if (!chosen) {
        return;
    }
    // A rate such as 96000 Hz or 6 channels passes, since the limits come from the anonymous
    // namespace rather than from the dialog's lists.
    if (chosen->sourceIndex < 0 || chosen->sourceIndex >= static_cast<int>(sources.size()) ||
        chosen->sampleRateHz < kLowestSampleRateHz || chosen->sampleRateHz > kHighestSampleRateHz ||
        chosen->channels < 1 || chosen->channels > kMostAudioChannels) {
        throw CaptureError("The audio settings are not valid");
    }
    settings.audio = *chosen;
}

}  // namespace quintarn

#include "capture/SettingsDialogs.h"

#include "capture/CaptureError.h"

#include <algorithm>

namespace quintarn {
namespace {

constexpr int kSlowestPreviewPerSecond = 1;
constexpr int kFastestPreviewPerSecond = 120;
constexpr int kLowestSampleRateHz = 8000;
constexpr int kHighestSampleRateHz = 192000;
constexpr int kMostAudioChannels = 8;

}  // namespace

bool SettingsDialogs::showDisplay(DeviceDialogPort& dialogs, CaptureSettings& settings)
{
    const auto chosen = dialogs.showDisplayDialog(settings.display);
    if (!chosen) {
        return false;
    }
    settings.display = *chosen;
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
    const bool offered = std::any_of(encoders.begin(), encoders.end(), [&](const EncoderChoice& encoder) {
        return encoder.factoryName == chosen->encoderFactoryName;
    });
    if (!offered) {
        throw CaptureError("The encoder " + chosen->encoderFactoryName + " is not available");
    }
    settings.compression = *chosen;
    settings.compression.quality = std::clamp(chosen->quality, 1, 100);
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
    if (chosen->sourceIndex < 0 || chosen->sourceIndex >= static_cast<int>(sources.size()) ||
        chosen->sampleRateHz < kLowestSampleRateHz || chosen->sampleRateHz > kHighestSampleRateHz ||
        chosen->channels < 1 || chosen->channels > kMostAudioChannels) {
        throw CaptureError("The audio settings are not valid");
    }
    settings.audio = *chosen;
}

}  // namespace quintarn

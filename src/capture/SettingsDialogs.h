#pragma once

#include "capture/CaptureSettings.h"
#include "capture/DeviceDialogPort.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quintarn {

// The display, compression and audio dialogs: what each offers, and the user's choice checked and
// taken into the settings. Cancel changes nothing; a choice that is not valid throws CaptureError
// and changes nothing either. What the dialogs offer is here too, for every toolkit that draws them.
class SettingsDialogs {
public:
    // The preview rates the display dialog takes, in frames a second.
    static constexpr int kSlowestPreviewPerSecond = 1;
    static constexpr int kFastestPreviewPerSecond = 120;
    // A compressor's quality: 1 (smallest) to 100 (best).
    static constexpr int kLowestQuality = 1;
    static constexpr int kHighestQuality = 100;

    // The preview rate typed into the display dialog; none unless it is a whole number of frames a
    // second the preview takes. previewRateError() says what it must be.
    static std::optional<int> previewRateOf(std::string_view text);
    static std::string previewRateError();
    // Whether the encoder has a quality to choose (uncompressed pictures have none).
    static bool hasQuality(const std::string& encoderFactoryName);
    // The audio dialog's sample rates in hertz, and its channel counts with their names.
    static const std::vector<int>& audioSampleRatesHz();
    static const std::vector<std::pair<int, std::string>>& audioChannelChoices();

    // True when the user chose (the preview's options may have changed).
    static bool showDisplay(DeviceDialogPort& dialogs, CaptureSettings& settings);
    // `encoders`: what this machine can record with.
    static void showCompression(DeviceDialogPort& dialogs, CaptureSettings& settings,
                                const std::vector<EncoderChoice>& encoders);
    // `sources`: the machine's audio sources, in the order of their indexes.
    static void showAudio(DeviceDialogPort& dialogs, CaptureSettings& settings,
                          const std::vector<AudioSourceChoice>& sources);
};

}  // namespace quintarn

#pragma once

#include "capture/CaptureSettings.h"
#include "capture/DeviceDialogPort.h"

#include <vector>

namespace quintarn {

// The display, compression and audio dialogs: what each offers, and the user's choice checked and
// taken into the settings. Cancel changes nothing; a choice that is not valid throws CaptureError
// and changes nothing either.
class SettingsDialogs {
public:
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

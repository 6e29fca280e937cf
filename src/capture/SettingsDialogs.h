#pragma once

#include "capture/AudioDevice.h"
#include "capture/CaptureSettings.h"
#include "capture/DeviceDialogPort.h"

#include <memory>
#include <vector>

namespace quintarn {

// The display, compression and audio dialogs: what each offers, and the user's choice checked and
// taken into the settings. Cancel changes nothing; a choice that is not valid throws CaptureError
// and changes nothing either.
class SettingsDialogs {
public:
    // True when the user chose (the preview's options may have changed).
    static bool showDisplay(DeviceDialogPort& dialogs, CaptureSettings& settings);
    static void showCompression(DeviceDialogPort& dialogs, CaptureSettings& settings);
    static void showAudio(DeviceDialogPort& dialogs, CaptureSettings& settings,
                          const std::vector<std::shared_ptr<AudioDevice>>& audioDevices);
};

}  // namespace quintarn

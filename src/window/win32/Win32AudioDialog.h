#pragma once

#include "capture/DeviceDialogPort.h"
#include "window/win32/Win32DialogMeasure.h"
#include "window/win32/Win32ModalDialog.h"

#include <optional>
#include <vector>

namespace quintarn {

// "Audio" on Win32: the sound source a capture records, its sample rate and channels, from what
// SettingsDialogs offers. Without any source it says so and offers only OK, which chooses nothing
// (Windows lists no audio sources to the program yet).
class Win32AudioDialog final : public Win32ModalDialog {
public:
    Win32AudioDialog(std::vector<AudioSourceChoice> sources, const AudioOptions& current,
                     const Win32DialogMeasure& measure);

    // Shows it modal over `owner`: the options chosen, none when cancelled or nothing to choose.
    std::optional<AudioOptions> run(HWND owner);

    // Its controls, for tests that work it as a user would.
    static constexpr int kSourceId = 10;
    static constexpr int kSampleRateId = 11;
    static constexpr int kChannelsId = 12;
    static constexpr int kNoSourceId = 13;

private:
    Win32DialogTemplate dialogTemplate(const Win32DialogMeasure& measure) const;
    bool onInit() override;
    bool onAccept() override;

    std::vector<AudioSourceChoice> sources_;
    AudioOptions options_;
    Win32DialogTemplate template_;
};

}  // namespace quintarn

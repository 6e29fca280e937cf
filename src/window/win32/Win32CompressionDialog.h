#pragma once

#include "capture/DeviceDialogPort.h"
#include "window/win32/Win32DialogMeasure.h"
#include "window/win32/Win32ModalDialog.h"

#include <optional>
#include <vector>

namespace quintarn {

// "Video Compressor" on Win32: the encoder a capture uses, from those offered, and its quality on
// a slider with its number beside it; the slider is off for an encoder without a quality
// (SettingsDialogs::hasQuality).
class Win32CompressionDialog final : public Win32ModalDialog {
public:
    Win32CompressionDialog(std::vector<EncoderChoice> encoders, const CompressionOptions& current,
                           const Win32DialogMeasure& measure);

    // Shows it modal over `owner`: the options chosen, none when cancelled.
    std::optional<CompressionOptions> run(HWND owner);

    // Its controls, for tests that work it as a user would.
    static constexpr int kEncoderId = 10;
    static constexpr int kQualityId = 11;
    static constexpr int kQualityNumberId = 12;

private:
    Win32DialogTemplate dialogTemplate(const Win32DialogMeasure& measure) const;
    bool onInit() override;
    void onCommand(int id, int notification, HWND control) override;
    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    bool onAccept() override;
    void followEncoder();

    std::vector<EncoderChoice> encoders_;
    CompressionOptions options_;
    Win32DialogTemplate template_;
};

}  // namespace quintarn

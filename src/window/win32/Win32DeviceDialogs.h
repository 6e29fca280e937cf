#pragma once

#include "capture/DeviceDialogPort.h"
#include "window/win32/Win32DialogMeasure.h"

#include <windows.h>

namespace quintarn {

// The device's dialogs as modal Win32 dialogs over the main window, which the system disables
// while one is open: the capture control asks through this port and applies the answers. Set it
// on the control with setDialogPort(). Everything runs on the window's thread.
class Win32DeviceDialogs final : public DeviceDialogPort {
public:
    // `owner`: the window the dialogs belong to; none: they stand alone.
    explicit Win32DeviceDialogs(HWND owner = nullptr);
    void setOwner(HWND owner) { owner_ = owner; }

    void showSourceDialog(const std::string& deviceName, DeviceControlSet& controls) override;
    std::optional<VideoFormat> showFormatDialog(const std::string& deviceName,
                                                const std::vector<VideoFormat>& offered,
                                                const VideoFormat& current) override;
    std::optional<DisplayOptions> showDisplayDialog(const DisplayOptions& current) override;
    std::optional<CompressionOptions> showCompressionDialog(const std::vector<EncoderChoice>& encoders,
                                                            const CompressionOptions& current) override;
    std::optional<AudioOptions> showAudioDialog(const std::vector<AudioSourceChoice>& sources,
                                                const AudioOptions& current) override;
    // A question box with Yes and No; Escape and its close button answer No.
    bool confirmCapture(const std::string& captureFilePath) override;

private:
    HWND owner_;
};

}  // namespace quintarn

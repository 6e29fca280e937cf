#pragma once

#include "capture/DeviceDialogPort.h"

class QWidget;

namespace quintarn {

// The device's dialogs as modal Qt dialogs over the main window: the capture control asks
// through this port and applies the answers. Set it on the control with setDialogPort().
class DeviceDialogs final : public DeviceDialogPort {
public:
    explicit DeviceDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    void showSourceDialog(const std::string& deviceName, DeviceControlSet& controls) override;
    std::optional<VideoFormat> showFormatDialog(const std::string& deviceName,
                                                const std::vector<VideoFormat>& offered,
                                                const VideoFormat& current) override;
    std::optional<DisplayOptions> showDisplayDialog(const DisplayOptions& current) override;
    std::optional<CompressionOptions> showCompressionDialog(const std::vector<EncoderChoice>& encoders,
                                                            const CompressionOptions& current) override;
    std::optional<AudioOptions> showAudioDialog(const std::vector<AudioSourceChoice>& sources,
                                                const AudioOptions& current) override;
    bool confirmCapture(const std::string& captureFilePath) override;

private:
    QWidget* owner_;
};

}  // namespace quintarn

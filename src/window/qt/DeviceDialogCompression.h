/*
 * Declares the compression dialog; its accessors hand out the encoder box and the quality slider,
 * so outside code can reach these widgets directly.
 */
#pragma once

#include "capture/DeviceDialogPort.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QSlider;

namespace quintarn {

// "Video Compressor": the encoder a capture uses and its quality.
class DeviceDialogCompression final : public QDialog {
    Q_OBJECT

public:
    DeviceDialogCompression(const std::vector<EncoderChoice>& encoders, const CompressionOptions& current,
                            QWidget* parent = nullptr);
    CompressionOptions chosenOptions() const;

    QComboBox* encoderBox() const { return encoder_; }
    QSlider* qualitySlider() const { return quality_; }

private:
    QComboBox* encoder_ = nullptr;
    QSlider* quality_ = nullptr;
};

}  // namespace quintarn

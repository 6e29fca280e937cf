#pragma once

#include "capture/DeviceDialogPort.h"

#include <QDialog>
#include <vector>

class QComboBox;

namespace quintarn {

// "Audio": the sound source a capture records and its sample rate and channels.
class DeviceDialogAudio final : public QDialog {
    Q_OBJECT

public:
    DeviceDialogAudio(const std::vector<AudioSourceChoice>& sources, const AudioOptions& current,
                      QWidget* parent = nullptr);
    AudioOptions chosenOptions() const;

    QComboBox* sourceBox() const { return source_; }
    QComboBox* rateBox() const { return rate_; }
    QComboBox* channelsBox() const { return channels_; }

private:
    QComboBox* source_ = nullptr;
    QComboBox* rate_ = nullptr;
    QComboBox* channels_ = nullptr;
};

}  // namespace quintarn

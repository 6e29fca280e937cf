/*
 * Builds a modal dialog with three combo boxes for the audio source, the sample rate and the
 * channels. They are filled from the given sources and from the fixed lists in SettingsDialogs,
 * and the dialog opens on the current options. The rate and channel boxes carry their numbers as
 * item data, so chosenOptions reads those numbers back, while the source is returned as its row
 * index.
 */
#include "window/qt/DeviceDialogAudio.h"

#include "capture/DeviceDialogTexts.h"
#include "capture/SettingsDialogs.h"
#include "window/qt/DialogSizing.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace quintarn {

DeviceDialogAudio::DeviceDialogAudio(const std::vector<AudioSourceChoice>& sources,
                                     const AudioOptions& current, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(DeviceDialogTexts::kAudioTitle));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    source_ = new QComboBox;
    for (const AudioSourceChoice& source : sources) {
        source_->addItem(QString::fromStdString(source.displayName));
    }
    // The clamp keeps the index in range: with 3 sources a stored 5 opens on row 2 and a negative
    // value opens on row 0. With no sources the upper bound is max(0, -1) = 0, and an empty box
    // stays at -1, so chosenOptions then returns -1.
    source_->setCurrentIndex(std::clamp(current.sourceIndex, 0, std::max(0, source_->count() - 1)));
    rate_ = new QComboBox;
    for (int rate : SettingsDialogs::audioSampleRatesHz()) {
        rate_->addItem(tr("%1 Hz").arg(rate), rate);
    }
    // findData gives -1 when the current rate is not in the list; max turns that into the first
    // rate.
    rate_->setCurrentIndex(std::max(0, rate_->findData(current.sampleRateHz)));
    channels_ = new QComboBox;
    for (const auto& [count, name] : SettingsDialogs::audioChannelChoices()) {
        channels_->addItem(QString::fromStdString(name), count);
    }
    // The same fallback applies to channels: a channel count that is not offered opens on the
    // first choice.
    channels_->setCurrentIndex(std::max(0, channels_->findData(current.channels)));
    form->addRow(QString::fromUtf8(DeviceDialogTexts::kAudioSource), source_);
    form->addRow(QString::fromUtf8(DeviceDialogTexts::kSampleRate), rate_);
    form->addRow(QString::fromUtf8(DeviceDialogTexts::kChannels), channels_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    DialogSizing::fitContentAndTitle(*this);
}

AudioOptions DeviceDialogAudio::chosenOptions() const
{
    AudioOptions options;
    options.sourceIndex = source_->currentIndex();
    options.sampleRateHz = rate_->currentData().toInt();
    options.channels = channels_->currentData().toInt();
    return options;
}

}  // namespace quintarn

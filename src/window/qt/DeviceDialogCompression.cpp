/*
 * Builds a modal dialog to choose the encoder and its quality. A combo box lists the encoders,
 * each carrying its factory name as item data, and a slider sets the quality, with a label beside
 * it repeating the slider's value. The slider is enabled only while SettingsDialogs::hasQuality
 * says the chosen encoder has a quality setting. chosenOptions returns the factory name and the
 * slider value, even while the slider is disabled.
 */
#include "window/qt/DeviceDialogCompression.h"

#include "capture/DeviceDialogTexts.h"
#include "capture/SettingsDialogs.h"
#include "window/qt/DialogSizing.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace quintarn {

DeviceDialogCompression::DeviceDialogCompression(const std::vector<EncoderChoice>& encoders,
                                                 const CompressionOptions& current, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(DeviceDialogTexts::kCompressionTitle));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    encoder_ = new QComboBox;
    for (const EncoderChoice& encoder : encoders) {
        encoder_->addItem(QString::fromStdString(encoder.displayName),
                          QString::fromStdString(encoder.factoryName));
    }
    // An unknown factory name makes findData return -1, so the dialog opens on the first encoder.
    encoder_->setCurrentIndex(
        std::max(0, encoder_->findData(QString::fromStdString(current.encoderFactoryName))));
    quality_ = new QSlider(Qt::Horizontal);
    quality_->setRange(SettingsDialogs::kLowestQuality, SettingsDialogs::kHighestQuality);
    // A stored quality outside the range opens at the nearest end of it.
    quality_->setValue(
        std::clamp(current.quality, SettingsDialogs::kLowestQuality, SettingsDialogs::kHighestQuality));
    auto* qualityValue = new QLabel(QString::number(quality_->value()));
    qualityValue->setMinimumWidth(30);
    // setNum has int and double overloads; qOverload picks the int one to match valueChanged.
    connect(quality_, &QSlider::valueChanged, qualityValue, qOverload<int>(&QLabel::setNum));
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(quality_, 1);
    qualityRow->addWidget(qualityValue);
    form->addRow(QString::fromUtf8(DeviceDialogTexts::kCompressor), encoder_);
    form->addRow(QString::fromUtf8(DeviceDialogTexts::kQuality), qualityRow);
    layout->addLayout(form);
    auto followEncoder = [this] {
        quality_->setEnabled(SettingsDialogs::hasQuality(encoder_->currentData().toString().toStdString()));
    };
    connect(encoder_, qOverload<int>(&QComboBox::currentIndexChanged), this, followEncoder);
    // Called once here because the connection fires only on later changes, and the slider must
    // match the first encoder at opening.
    followEncoder();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    DialogSizing::fitContentAndTitle(*this);
}

CompressionOptions DeviceDialogCompression::chosenOptions() const
{
    CompressionOptions options;
    options.encoderFactoryName = encoder_->currentData().toString().toStdString();
    options.quality = quality_->value();
    return options;
}

}  // namespace quintarn

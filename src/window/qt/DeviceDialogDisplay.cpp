/*
 * Builds a modal dialog with three tick boxes and a spin box, all set from the current options.
 * The tick boxes show, stretch and centre the live picture, and the spin box sets the highest
 * preview refresh rate. chosenOptions reads the four controls back into a DisplayOptions, and no
 * control depends on another.
 */
#include "window/qt/DeviceDialogDisplay.h"

#include "capture/DeviceDialogTexts.h"
#include "capture/SettingsDialogs.h"
#include "window/qt/DialogSizing.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quintarn {

DeviceDialogDisplay::DeviceDialogDisplay(const DisplayOptions& current, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(DeviceDialogTexts::kDisplayTitle));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    preview_ = new QCheckBox(QString::fromUtf8(DeviceDialogTexts::kShowPicture));
    stretch_ = new QCheckBox(QString::fromUtf8(DeviceDialogTexts::kStretchPicture));
    centre_ = new QCheckBox(QString::fromUtf8(DeviceDialogTexts::kCentrePicture));
    rate_ = new QSpinBox;
    // The range is set before setValue, so a stored rate outside it opens at the nearest bound.
    rate_->setRange(SettingsDialogs::kSlowestPreviewPerSecond, SettingsDialogs::kFastestPreviewPerSecond);
    // The leading space keeps the number apart from the unit text.
    rate_->setSuffix(QStringLiteral(" ") + QString::fromUtf8(DeviceDialogTexts::kFramesASecond));
    preview_->setChecked(current.previewEnabled);
    stretch_->setChecked(current.stretchPreview);
    centre_->setChecked(current.autoCenter);
    rate_->setValue(current.previewFramesPerSecond);
    layout->addWidget(preview_);
    layout->addWidget(stretch_);
    layout->addWidget(centre_);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8(DeviceDialogTexts::kRefreshAtMost), rate_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    DialogSizing::fitContentAndTitle(*this);
}

DisplayOptions DeviceDialogDisplay::chosenOptions() const
{
    DisplayOptions options;
    options.previewEnabled = preview_->isChecked();
    options.stretchPreview = stretch_->isChecked();
    options.autoCenter = centre_->isChecked();
    options.previewFramesPerSecond = rate_->value();
    return options;
}

}  // namespace quintarn

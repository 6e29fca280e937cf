/*
 * Builds the modal display options dialog from a DisplayOptions value and reads the edited
 * settings back from its widgets. The constructor loads three check boxes and a rate spin box from
 * the current options. chosenOptions builds a fresh DisplayOptions from whatever the widgets show
 * when it is called, whether or not the dialog was accepted.
 */
#include "window/DeviceDialogDisplay.h"

#include "window/DialogSizing.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quintarn {

DeviceDialogDisplay::DeviceDialogDisplay(const DisplayOptions& current, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Display Options"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    preview_ = new QCheckBox(tr("Show the live picture"));
    stretch_ = new QCheckBox(tr("Stretch the picture to the preview area"));
    centre_ = new QCheckBox(tr("Centre a smaller picture in the preview area"));
    rate_ = new QSpinBox;
    rate_->setRange(1, 60);
    rate_->setSuffix(tr(" frames a second"));
    preview_->setChecked(current.previewEnabled);
    stretch_->setChecked(current.stretchPreview);
    centre_->setChecked(current.autoCenter);
    // The range is set first because setValue clamps to it: a current rate of 0 opens as 1, and a
    // rate of 90 opens as 60. chosenOptions then returns that clamped value.
    rate_->setValue(current.previewFramesPerSecond);
    layout->addWidget(preview_);
    layout->addWidget(stretch_);
    layout->addWidget(centre_);
    auto* form = new QFormLayout;
    form->addRow(tr("Refresh at most"), rate_);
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

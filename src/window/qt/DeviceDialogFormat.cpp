/*
 * Builds a modal dialog of three dependent combo boxes over a FormatSelection: pixel formats, then
 * the sizes of the chosen pixel format, then the rates of the chosen size. Each choice is handed
 * to the selection, and the boxes below it are refilled from the selection's labels and indices.
 * The selection holds the state and the boxes only show it; chosenFormat returns what the
 * selection has chosen.
 */
#include "window/qt/DeviceDialogFormat.h"

#include "capture/DeviceDialogTexts.h"
#include "window/qt/DialogSizing.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quintarn {

namespace {

// Signals are blocked during the refill, because clear and setCurrentIndex would otherwise emit
// currentIndexChanged and pass a passing index back into the selection.
void fill(QComboBox& combo, const std::vector<std::string>& labels, int chosen)
{
    const QSignalBlocker blocker(&combo);
    combo.clear();
    for (const std::string& label : labels) {
        combo.addItem(QString::fromStdString(label));
    }
    combo.setCurrentIndex(chosen);
}

}  // namespace

DeviceDialogFormat::DeviceDialogFormat(const QString& deviceName, std::vector<VideoFormat> offered,
                                       const VideoFormat& current, QWidget* parent)
    : QDialog(parent), selection_(std::move(offered), current)
{
    setWindowTitle(QString::fromStdString(DeviceDialogTexts::formatTitle(deviceName.toStdString())));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    pixelFormat_ = new QComboBox;
    size_ = new QComboBox;
    rate_ = new QComboBox;
    form->addRow(QString::fromUtf8(DeviceDialogTexts::kPixelFormat), pixelFormat_);
    form->addRow(QString::fromUtf8(DeviceDialogTexts::kSize), size_);
    form->addRow(QString::fromUtf8(DeviceDialogTexts::kFrameRate), rate_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    {
        // The pixel formats carry their codes ("YUY2"), as the device names them.
        const QSignalBlocker blocker(pixelFormat_);
        const std::vector<std::string> labels = selection_.pixelFormatLabels();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // pixelFormatCodes() is called again on each pass and indexed by i, in step with the
            // labels.
            pixelFormat_->addItem(QString::fromStdString(labels[i]),
                                  QString::fromStdString(selection_.pixelFormatCodes()[i]));
        }
        pixelFormat_->setCurrentIndex(selection_.pixelFormatIndex());
    }
    // The boxes are filled before their signals are connected, so this first fill runs none of the
    // choose calls.
    showSizes();
    connect(pixelFormat_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        selection_.choosePixelFormat(index);
        showSizes();
    });
    connect(size_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        selection_.chooseSize(index);
        showRates();
    });
    connect(rate_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { selection_.chooseRate(index); });
    // OK is disabled when the device offers nothing to choose; this is checked only once, at
    // construction.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(selection_.hasChoices());
    DialogSizing::fitContentAndTitle(*this);
}

void DeviceDialogFormat::showSizes()
{
    // Sizes are refilled first and then the rates, since the rates depend on the chosen size.
    fill(*size_, selection_.sizeLabels(), selection_.sizeIndex());
    showRates();
}

void DeviceDialogFormat::showRates()
{
    fill(*rate_, selection_.rateLabels(), selection_.rateIndex());
}

VideoFormat DeviceDialogFormat::chosenFormat() const
{
    return selection_.chosen();
}

}  // namespace quintarn

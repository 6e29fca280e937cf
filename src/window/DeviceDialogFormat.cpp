/*
 * Lets the user pick one of a device's offered video formats through three dependent combo boxes:
 * pixel format, then size, then frame rate. Each box lists only what the offered formats have for
 * the choices above it. Changing the pixel format refills the sizes, and through them the rates.
 * Changing the size refills the rates. Each refill keeps the earlier choice where the new list has
 * it and otherwise falls back to the first entry. chosenFormat reads the three current item data
 * back into a VideoFormat.
 */
#include "window/DeviceDialogFormat.h"

#include "window/DialogSizing.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quintarn {
namespace {

QString sizeText(const VideoFormat& format)
{
    return QStringLiteral("%1 x %2").arg(format.width).arg(format.height);
}

QString rateText(const VideoFormat& format)
{
    // This is checked before framesPerSecond is used, so a numerator of 0 or less is never shown
    // as a number.
    if (format.fpsNumerator <= 0) {
        return QObject::tr("as the device likes");
    }
    const double fps = format.framesPerSecond();
    // Whole rates print without decimals and others with two: exactly 30 gives "30 frames a
    // second", and 29.97002 gives "29.97 frames a second".
    return fps == static_cast<int>(fps) ? QObject::tr("%1 frames a second").arg(static_cast<int>(fps))
                                        : QObject::tr("%1 frames a second").arg(fps, 0, 'f', 2);
}

}  // namespace

QString DeviceDialogFormat::describePixelFormat(const std::string& pixelFormat)
{
    const QString code = QString::fromStdString(pixelFormat);
    // Known codes get a readable name that keeps the code in brackets. Any other code is shown as
    // it is.
    if (pixelFormat == "MJPG") {
        return tr("Motion-JPEG (MJPG)");
    }
    if (pixelFormat == "YUY2") {
        return tr("YUYV 4:2:2 (YUY2)");
    }
    if (pixelFormat == "NV12" || pixelFormat == "I420" || pixelFormat == "YV12") {
        return tr("YUV 4:2:0 (%1)").arg(code);
    }
    if (pixelFormat == "RGB" || pixelFormat == "BGR") {
        return tr("24-bit %1").arg(code);
    }
    return code;
}

DeviceDialogFormat::DeviceDialogFormat(const QString& deviceName, std::vector<VideoFormat> offered,
                                       const VideoFormat& current, QWidget* parent)
    : QDialog(parent), offered_(std::move(offered))
{
    setWindowTitle(tr("Video Format - %1").arg(deviceName));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    pixelFormat_ = new QComboBox;
    size_ = new QComboBox;
    rate_ = new QComboBox;
    form->addRow(tr("Pixel format"), pixelFormat_);
    form->addRow(tr("Size"), size_);
    form->addRow(tr("Frame rate"), rate_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Each pixel format is listed once, in the order it first appears in offered_. The item data
    // holds the raw code that fillSizes and chosenFormat read back.
    std::vector<std::string> pixelFormats;
    for (const VideoFormat& format : offered_) {
        if (std::find(pixelFormats.begin(), pixelFormats.end(), format.pixelFormat) == pixelFormats.end()) {
            pixelFormats.push_back(format.pixelFormat);
            pixelFormat_->addItem(describePixelFormat(format.pixelFormat),
                                  QString::fromStdString(format.pixelFormat));
        }
    }
    // findData gives -1 when the current pixel format is not offered, and max turns that into the
    // first entry. An empty list leaves the box with no selection.
    pixelFormat_->setCurrentIndex(
        std::max(0, pixelFormat_->findData(QString::fromStdString(current.pixelFormat))));
    // This runs before the connects below, so the currentIndexChanged signals from the items added
    // above trigger no handler.
    fillSizes(current);
    // chosenFormat is read before the sizes are cleared, so the old size and rate are carried over
    // as the preferences for the new lists.
    connect(pixelFormat_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        // Keep the size and rate where the new pixel format offers them.
        fillSizes(chosenFormat());
    });
    connect(size_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { fillRates(chosenFormat()); });
    // With no offered formats every box is empty and there is nothing to choose, so OK is
    // disabled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!offered_.empty());
    DialogSizing::fitContentAndTitle(*this);
}

void DeviceDialogFormat::fillSizes(const VideoFormat& preferred)
{
    const std::string pixelFormat = pixelFormat_->currentData().toString().toStdString();
    // The size box's signals are blocked while it is cleared and refilled, so the size handler
    // does not refill the rates for each intermediate index. fillRates runs once at the end
    // instead.
    const QSignalBlocker blocker(size_);
    size_->clear();
    for (const VideoFormat& format : offered_) {
        if (format.pixelFormat != pixelFormat) {
            continue;
        }
        const QString text = sizeText(format);
        // Sizes are matched by their text, so formats that differ only in pixel-format-independent
        // rate add a single size entry.
        if (size_->findText(text) < 0) {
            size_->addItem(text, QSize(format.width, format.height));
        }
    }
    // This uses the same fallback as the pixel format: a preferred size not offered under this
    // pixel format selects the first size.
    size_->setCurrentIndex(std::max(0, size_->findData(QSize(preferred.width, preferred.height))));
    fillRates(preferred);
}

void DeviceDialogFormat::fillRates(const VideoFormat& preferred)
{
    const std::string pixelFormat = pixelFormat_->currentData().toString().toStdString();
    const QSize size = size_->currentData().toSize();
    rate_->clear();
    for (const VideoFormat& format : offered_) {
        if (format.pixelFormat == pixelFormat && format.width == size.width() &&
            format.height == size.height()) {
            // Rates are not merged; each matching offered format adds its own entry, with the
            // numerator and denominator packed into a QSize.
            rate_->addItem(rateText(format), QSize(format.fpsNumerator, format.fpsDenominator));
        }
    }
    rate_->setCurrentIndex(
        std::max(0, rate_->findData(QSize(preferred.fpsNumerator, preferred.fpsDenominator))));
}

VideoFormat DeviceDialogFormat::chosenFormat() const
{
    VideoFormat format;
    format.pixelFormat = pixelFormat_->currentData().toString().toStdString();
    const QSize size = size_->currentData().toSize();
    format.width = size.width();
    format.height = size.height();
    const QSize rate = rate_->currentData().toSize();  // numerator, denominator
    format.fpsNumerator = rate.width();
    // A denominator of 0 or less becomes 1. This includes an empty rate box, whose data converts
    // to an invalid QSize with a height of -1.
    format.fpsDenominator = rate.height() > 0 ? rate.height() : 1;
    return format;
}

}  // namespace quintarn

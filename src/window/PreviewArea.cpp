#include "window/PreviewArea.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace quintarn {

namespace {

// A picture whose buffer really holds its rows, so drawing it never reads past the end.
bool isDrawable(const PreviewImage& image)
{
    if (image.width <= 0 || image.height <= 0 || image.strideBytes < image.width * 4) {
        return false;
    }
    const auto needed =
        static_cast<std::size_t>(image.strideBytes) * static_cast<std::size_t>(image.height - 1) +
        static_cast<std::size_t>(image.width) * 4;
    return image.bytes().size() >= needed;
}

}  // namespace

PreviewArea::PreviewArea(CaptureControl& ezVidCap1, QPoint place, QWidget* parent)
    : QWidget(parent), ezVidCap1_(ezVidCap1), place_(place)
{
    setObjectName(QStringLiteral("ezVidCap1"));
    setFocusPolicy(Qt::NoFocus);
    // Every pixel is painted (picture or black), so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    followControl();
}

PreviewArea::~PreviewArea() = default;

void PreviewArea::presentFrame(std::shared_ptr<const PreviewImage> image)
{
    if (!image) {
        return;
    }
    bool postHandOver = false;
    {
        std::lock_guard lock(mailboxMutex_);
        mailbox_ = std::move(image);
        postHandOver = !std::exchange(handOverPosted_, true);
    }
    if (postHandOver) {
        QMetaObject::invokeMethod(this, &PreviewArea::takeNewestFrame, Qt::QueuedConnection);
    }
}

void PreviewArea::takeNewestFrame()
{
    {
        std::lock_guard lock(mailboxMutex_);
        handOverPosted_ = false;
    }
    if (adoptNewestFrame()) {
        update();
    }
}

bool PreviewArea::adoptNewestFrame()
{
    std::shared_ptr<const PreviewImage> newest;
    {
        std::lock_guard lock(mailboxMutex_);
        newest = std::move(mailbox_);
    }
    if (newest && isDrawable(*newest)) {
        shown_ = std::move(newest);
        return true;
    }
    return false;
}

void PreviewArea::previewAreaChanged()
{
    followControl();
}

void PreviewArea::followControl()
{
    stretchPreview_ = ezVidCap1_.StretchPreview();
    autoCenter_ = ezVidCap1_.AutoCenter();
    const QRect area(place_, QSize(std::max(0, ezVidCap1_.Width()), std::max(0, ezVidCap1_.Height())));
    if (geometry() != area) {
        setGeometry(area);
    }
    update();
}

void PreviewArea::paintEvent(QPaintEvent*)
{
    // Whatever asked for this paint (the hand-over, or the window being shown or uncovered), it
    // shows the newest picture there is.
    adoptNewestFrame();
    QPainter painter(this);
    if (!shown_) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // B, G, R, X bytes are Qt's RGB32 on a little-endian machine: the picture is drawn from the
    // frame's own rows, which the shared frame keeps alive through this paint.
    const QImage picture(shown_->bytes().data(), shown_->width, shown_->height, shown_->strideBytes,
                         QImage::Format_RGB32);
    QRect target;
    if (stretchPreview_) {
        target = rect();
        // Scaled smoothly; a picture of the area's own size is copied pixel for pixel.
        if (picture.size() != size()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
    } else {
        target = QRect(QPoint(0, 0), picture.size());
        if (autoCenter_) {
            target.moveCenter(rect().center());
        }
    }
    // Black wherever the picture does not reach.
    const QRegion uncovered = QRegion(rect()).subtracted(QRegion(target));
    for (const QRect& part : uncovered) {
        painter.fillRect(part, Qt::black);
    }
    painter.drawImage(target, picture);
    ++picturePaintCount_;
    if (picturePaintCount_ == 1) {
        emit firstFramePainted();
    }
}

void PreviewArea::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    try {
        ezVidCap1_.StopCapture();
    } catch (const std::exception&) {
        // Nothing is being captured: a click on the live picture has nothing to stop.
    }
}

}  // namespace quintarn

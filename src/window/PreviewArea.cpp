#include "window/PreviewArea.h"

#include "face/PreviewPlacement.h"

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

PreviewArea::PreviewArea(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

PreviewArea::~PreviewArea() = default;

void PreviewArea::presentFrame(std::shared_ptr<const PreviewImage> image)
{
    bool postHandOver = false;
    {
        std::lock_guard lock(mailboxMutex_);
        // No picture at all (the device is gone): the field's placeholder shows again.
        clearRequested_ = !image;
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
    bool clear = false;
    {
        std::lock_guard lock(mailboxMutex_);
        newest = std::move(mailbox_);
        clear = std::exchange(clearRequested_, false);
    }
    if (clear && shown_) {
        shown_.reset();
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        if (parentWidget() != nullptr) {
            parentWidget()->update();
        }
        return true;
    }
    if (newest && isDrawable(*newest)) {
        if (!shown_ && parentWidget() != nullptr) {
            parentWidget()->update();  // the field around the first picture loses its placeholder
        }
        shown_ = std::move(newest);
        // From now on every pixel is painted (picture or black), so Qt need not paint the field
        // beneath first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        return true;
    }
    return false;
}

void PreviewArea::previewAreaChanged()
{
    emit controlSizeChanged();
}

void PreviewArea::showAt(const QRect& area, const PreviewDrawing& drawing)
{
    drawing_ = drawing;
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
    if (!shown_) {
        return;  // the field and its placeholder show through
    }
    QPainter painter(this);
    // B, G, R, X bytes are Qt's RGB32 on a little-endian machine: the picture is drawn from the
    // frame's own rows, which the shared frame keeps alive through this paint.
    const QImage picture(shown_->bytes().data(), shown_->width, shown_->height, shown_->strideBytes,
                         QImage::Format_RGB32);
    const PreviewPlacement::PictureTarget target =
        PreviewPlacement::pictureInArea({picture.width(), picture.height()}, {width(), height()}, drawing_);
    if (target.scaled) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    const QRect targetRect(target.rect.left, target.rect.top, target.rect.width, target.rect.height);
    // Black wherever the picture does not reach.
    const QRegion uncovered = QRegion(rect()).subtracted(QRegion(targetRect));
    for (const QRect& part : uncovered) {
        painter.fillRect(part, Qt::black);
    }
    painter.drawImage(targetRect, picture);
    ++picturePaintCount_;
    if (picturePaintCount_ == 1) {
        emit firstFramePainted();
    }
}

void PreviewArea::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) {
        emit clicked();
    }
}

}  // namespace quintarn

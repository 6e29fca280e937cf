#include "window/qt/PreviewArea.h"

#include "face/PreviewPlacement.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace quintarn {

PreviewArea::PreviewArea(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

PreviewArea::~PreviewArea() = default;

void PreviewArea::presentFrame(std::shared_ptr<const PreviewImage> image)
{
    if (mailbox_.put(std::move(image))) {
        QMetaObject::invokeMethod(this, &PreviewArea::takeNewestFrame, Qt::QueuedConnection);
    }
}

void PreviewArea::takeNewestFrame()
{
    mailbox_.handOverArrived();
    if (adoptNewestFrame()) {
        update();
    }
}

bool PreviewArea::adoptNewestFrame()
{
    switch (mailbox_.adoptNewest()) {
    case PreviewMailbox::Change::None:
        return false;
    case PreviewMailbox::Change::Cleared:
        // The field's placeholder shows through again.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        if (parentWidget() != nullptr) {
            parentWidget()->update();
        }
        return true;
    case PreviewMailbox::Change::FirstPicture:
        if (parentWidget() != nullptr) {
            parentWidget()->update();  // the field around the first picture loses its placeholder
        }
        break;
    case PreviewMailbox::Change::NewPicture:
        break;
    }
    // From now on every pixel is painted (picture or black), so Qt need not paint the field beneath
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    return true;
}

void PreviewArea::drawNewestNow()
{
    // The hand-over posted for this frame stays pending until the event loop runs again; it then
    // finds nothing new, which is harmless.
    if (adoptNewestFrame()) {
        repaint();
    }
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
    const std::shared_ptr<const PreviewImage>& shown = mailbox_.shown();
    if (!shown) {
        return;  // the field and its placeholder show through
    }
    QPainter painter(this);
    // B, G, R, X bytes are Qt's RGB32 on a little-endian machine: the picture is drawn from the
    // frame's own rows, which the shared frame keeps alive through this paint.
    const QImage picture(shown->bytes().data(), shown->width, shown->height, shown->strideBytes,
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

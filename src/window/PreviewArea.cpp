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

PreviewArea::PreviewArea(CaptureControl& ezVidCap1, QRect field, QWidget* parent)
    : QWidget(parent), ezVidCap1_(ezVidCap1), field_(field)
{
    setObjectName(QStringLiteral("ezVidCap1"));
    setFocusPolicy(Qt::NoFocus);
    // Placed in the field at the size the control reports once asked (followControl); until
    // then the whole field, so building the window need not wait for the control's start-up.
    setGeometry(field_);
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
    followControl();
}

void PreviewArea::followControl()
{
    stretchPreview_ = ezVidCap1_.StretchPreview();
    autoCenter_ = ezVidCap1_.AutoCenter();
    const QRect area = placeInField(QSize(ezVidCap1_.Width(), ezVidCap1_.Height()), field_, autoCenter_);
    if (geometry() != area) {
        setGeometry(area);
    }
    update();
}

QRect PreviewArea::placeInField(QSize controlSize, const QRect& field, bool autoCenter)
{
    QSize size(std::max(0, controlSize.width()), std::max(0, controlSize.height()));
    if (size.width() > field.width() || size.height() > field.height()) {
        size = size.scaled(field.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    if (!autoCenter) {
        return QRect(field.topLeft(), size);
    }
    return QRect(field.left() + (field.width() - size.width()) / 2,
                 field.top() + (field.height() - size.height()) / 2, size.width(), size.height());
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
    QRect target;
    if (stretchPreview_) {
        target = rect();
        // Scaled smoothly; a picture of the area's own size is copied pixel for pixel.
        if (picture.size() != size()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
    } else {
        QSize shownSize = picture.size();
        if (shownSize.width() > width() || shownSize.height() > height()) {
            // Shown whole, never cut: scaled down smoothly to fit, its aspect kept.
            shownSize = shownSize.scaled(size(), Qt::KeepAspectRatio);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        target = QRect(QPoint(0, 0), shownSize);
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

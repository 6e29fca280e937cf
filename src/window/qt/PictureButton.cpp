#include "window/qt/PictureButton.h"

#include <QPainter>

namespace quintarn {

PictureButton::PictureButton(const QString& objectName, const QPixmap& face, const QString& toolTip,
                             QWidget* parent)
    : QAbstractButton(parent), face_(face)
{
    setObjectName(objectName);
    setToolTip(toolTip);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The face covers the whole button: nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize PictureButton::sizeHint() const
{
    return face_.size();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, face_);
}

}  // namespace quintarn

/*
 * Emits clicked only when a left press and the next left release both land on the label.
 */
#include "window/qt/HotspotLabel.h"

#include <QMouseEvent>

namespace quintarn {

HotspotLabel::HotspotLabel(const QString& objectName, QWidget* parent) : QLabel(parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
}

void HotspotLabel::mousePressEvent(QMouseEvent* event)
{
    // A press of any other button clears the flag, so its release cannot click.
    pressedInside_ = event->button() == Qt::LeftButton;
    event->accept();
}

void HotspotLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = pressedInside_;
    pressedInside_ = false;
    event->accept();
    // A press dragged out and released outside the label clears the flag without a click.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

}  // namespace quintarn

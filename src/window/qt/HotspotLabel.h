#pragma once

#include <QLabel>

namespace quintarn {

// A transparent label without a caption that reacts to a click anywhere in its area: the skin
// paints what the user sees under it.
class HotspotLabel final : public QLabel {
    Q_OBJECT

public:
    HotspotLabel(const QString& objectName, QWidget* parent);

signals:
    // A left button pressed and released inside the label.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressedInside_ = false;
};

}  // namespace quintarn

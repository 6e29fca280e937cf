#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace quintarn {

// A borderless button that is nothing but its picture: the lit face of one of the skin's painted
// buttons, exactly the button's size. It takes no keyboard focus; a disabled one still shows its
// face but ignores clicks.
class PictureButton final : public QAbstractButton {
    Q_OBJECT

public:
    PictureButton(const QString& objectName, const QPixmap& face, const QString& toolTip, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap face_;
};

}  // namespace quintarn

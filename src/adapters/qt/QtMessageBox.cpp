#include "adapters/qt/QtMessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace quintarn {

namespace {

// QMessageBox makes a lone OK button the answer to Escape and to closing the window; this notices
// those ways out so that they can answer Cancel instead.
class DismissWatcher final : public QObject {
public:
    using QObject::QObject;
    bool dismissed() const { return dismissed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A click closes the box too, but names its button before the close arrives.
        const auto* box = qobject_cast<QMessageBox*>(watched);
        if ((event->type() == QEvent::Close && box != nullptr && box->clickedButton() == nullptr) ||
            (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)) {
            dismissed_ = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool dismissed_ = false;
};

// What a title bar shows besides the title, in pixels: the window's icon and its buttons (close,
// and minimize or maximize where a window manager adds them) and their spacing.
constexpr int kTitleBarBesidesTitle = 140;

// QMessageBox sizes itself to its text and buttons only, so a short text cut the title to
// "Quintarn... Edition)". A box at least as wide as its title and the title bar's buttons shows it
// whole: an invisible item as wide, across the box's layout, which the box's own sizing keeps.
void fitTitle(QMessageBox& box)
{
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    if (layout == nullptr) {
        return;
    }
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int width = metrics.horizontalAdvance(box.windowTitle()) + kTitleBarBesidesTitle;
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), layout->rowCount(),
                    0, 1, layout->columnCount());
}

}  // namespace

MessageAnswer QtMessageBox::show(const MessageBoxRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromStdString(request.title));
    box.setText(QString::fromStdString(request.text));
    // The text is shown as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(request.icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    if (request.buttons == MessageButtons::OkCancel) {
        box.addButton(QMessageBox::Cancel);
    }
    box.setDefaultButton(ok);
    fitTitle(box);
    DismissWatcher watcher;
    box.installEventFilter(&watcher);
    box.exec();
    const bool okPressed = box.clickedButton() == ok && !watcher.dismissed();
    return okPressed ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

}  // namespace quintarn

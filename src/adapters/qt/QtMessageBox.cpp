#include "adapters/qt/QtMessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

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
    DismissWatcher watcher;
    box.installEventFilter(&watcher);
    box.exec();
    const bool okPressed = box.clickedButton() == ok && !watcher.dismissed();
    return okPressed ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

}  // namespace quintarn

#pragma once

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

namespace quintarn::testing {

// Plays the user: each step waits until the modal window it expects is on top, then acts. Actions
// that open another modal window run as events of their own, so that the steps go on inside it.
class ModalUser : public QObject {
public:
    using Step = std::function<bool(QWidget* modal)>;

    // A step that never finds its window ends every open dialog after this long, so that a broken
    // dialog fails its test instead of hanging it.
    static constexpr int kPatienceMs = 20'000;

    ModalUser()
    {
        patience_.setSingleShot(true);
        patience_.setInterval(kPatienceMs);
        QObject::connect(&patience_, &QTimer::timeout, this, [this] {
            gaveUp_ = true;
            steps_.clear();
            while (auto* modal = QApplication::activeModalWidget()) {
                auto* dialog = qobject_cast<QDialog*>(modal);
                if (dialog == nullptr) {
                    break;
                }
                dialog->reject();
            }
        });
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!steps_.empty() && modal != nullptr && modal->isVisible() && steps_.front()(modal)) {
                steps_.pop_front();
            }
        });
        poll_.start();
    }

    void then(Step step)
    {
        steps_.push_back(std::move(step));
        patience_.start();
    }
    // Every step was taken, none given up.
    bool finished() const { return steps_.empty() && !gaveUp_; }

    // In the file dialog: types a name into the name box and presses Save.
    void typeAndSave(const QString& name)
    {
        then([name](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                return false;
            }
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
            pressLater(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save));
            return true;
        });
    }
    void cancelDialog()
    {
        then([](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                return false;
            }
            pressLater(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
            return true;
        });
    }
    // In a message box over the dialog: reads its text and presses a button.
    void answerBox(QMessageBox::StandardButton button, QString* text = nullptr)
    {
        then([button, text](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                return false;
            }
            if (text != nullptr) {
                *text = box->text();
            }
            pressLater(box->button(button));
            return true;
        });
    }

private:
    static void pressLater(QAbstractButton* button)
    {
        QTimer::singleShot(0, button, [button] { button->click(); });
    }

    QTimer poll_;
    QTimer patience_;
    bool gaveUp_ = false;
    std::deque<Step> steps_;
};

}  // namespace quintarn::testing

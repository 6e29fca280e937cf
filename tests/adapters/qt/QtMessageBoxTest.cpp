/*
 * Drives QtMessageBox::show through real modal QMessageBox windows. A 10 ms poll waits until the
 * active modal widget is a visible QMessageBox, copies what it shows into the fixture's seen
 * fields, then hands the box to the test's action, queued as an event of its own. The answer show
 * returns is whatever that action led to. The tests check the box's width against its title, its
 * text, icon and buttons, that Escape, closing and Cancel all answer Cancel, and that the active
 * window owns the box.
 */
#include "adapters/qt/QtMessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace quintarn {
namespace {

// argc, programName and argv are declared before application because members are built in
// declaration order, and QApplication needs argc and argv to stay valid for its whole life.
class QtMessageBoxTest : public ::testing::Test {
protected:
    // Shows the box and lets `user` act on it once it is on screen; returns the answer.
    MessageAnswer showAndDo(const MessageBoxRequest& request, std::function<void(QMessageBox*)> user)
    {
        QTimer poll;
        poll.setInterval(10);
        // The lambda captures by reference, so it relies on poll and user living until show
        // returns; its ticks arrive while show is waiting on the box.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || !user) {
                return;
            }
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = box->icon();
            seenButtons = box->buttons().size();
            seenOwner = box->parentWidget();
            // The width is read while the box is visible, before the action closes it.
            seenWidth = box->width();
            // Moving the action out and clearing user makes every later tick return at the !user
            // check, so each showAndDo acts exactly once.
            auto act = std::move(user);
            user = nullptr;
            // A zero-delay single shot runs the action after this handler returns, not inside the
            // poll's callback; with the box as context, the shot is dropped if the box is gone
            // first.
            QTimer::singleShot(0, box, [box, act] { act(box); });
        });
        poll.start();
        return QtMessageBox().show(request);
    }

    int argc = 1;
    char programName[20] = "qt-message-box-test";
    char* argv[2] = {programName, nullptr};
    QApplication application{argc, argv};
    QString seenTitle;
    QString seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    qsizetype seenButtons = 0;
    QWidget* seenOwner = nullptr;
    int seenWidth = 0;
};

TEST_F(QtMessageBoxTest, AShortTextBoxIsWideEnoughForItsWholeTitle)
{
    // The title bar's font, and at least room for its icon and close button beside the title.
    const QString title = "Quintarn (250 Edition)";
    // The title is measured in the font Qt reports for MDI subwindow title bars, and the box must
    // be at least 100 pixels wider than that.
    const int titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
    // The empty text shows that the width holds even when the text gives the box no width of its
    // own.
    for (const char* text : {"No camera.", "OK?", ""}) {
        const MessageBoxRequest request{text, title.toStdString(), MessageIcon::None, MessageButtons::Ok};
        showAndDo(request, [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        EXPECT_GE(seenWidth, titleWidth + 100) << text;
    }
}

TEST_F(QtMessageBoxTest, ShowsTextTitleIconAndButtonsAsAsked)
{
    // The text holds tags and slashes, and seenText must come back exactly as given.
    const MessageBoxRequest request{"Cannot write /x/<b>frame</b>.bmp: No such file or directory",
                                    "Quintarn (250 Edition)", MessageIcon::Information, MessageButtons::Ok};
    EXPECT_EQ(showAndDo(request, [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); }),
              MessageAnswer::Ok);
    EXPECT_EQ(seenTitle, "Quintarn (250 Edition)");
    EXPECT_EQ(seenText, "Cannot write /x/<b>frame</b>.bmp: No such file or directory");
    EXPECT_EQ(seenIcon, QMessageBox::Information);
    EXPECT_EQ(seenButtons, 1);

    // The second request checks that MessageIcon::None maps to NoIcon and that OkCancel gives two
    // buttons.
    const MessageBoxRequest plain{"Go on?", "Quintarn (250 Edition)", MessageIcon::None,
                                  MessageButtons::OkCancel};
    EXPECT_EQ(showAndDo(plain, [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); }),
              MessageAnswer::Ok);
    EXPECT_EQ(seenIcon, QMessageBox::NoIcon);
    EXPECT_EQ(seenButtons, 2);
}

TEST_F(QtMessageBoxTest, EveryWayOutButOkAnswersCancel)
{
    const auto pressEscape = [](QMessageBox* box) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Key events go to the focused widget when there is one, so Escape is sent there and only
        // falls back to the box itself.
        QApplication::sendEvent(box->focusWidget() != nullptr ? box->focusWidget() : box, &press);
    };
    const auto closeWindow = [](QMessageBox* box) { box->close(); };
    const auto clickCancel = [](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); };
    // An Ok-only box also answers Cancel on Escape or close, never Ok.
    for (const auto buttons : {MessageButtons::Ok, MessageButtons::OkCancel}) {
        const MessageBoxRequest request{"text", "title", MessageIcon::Information, buttons};
        EXPECT_EQ(showAndDo(request, pressEscape), MessageAnswer::Cancel);
        EXPECT_EQ(showAndDo(request, closeWindow), MessageAnswer::Cancel);
    }
    const MessageBoxRequest okCancel{"text", "title", MessageIcon::Information, MessageButtons::OkCancel};
    // Clicking Cancel is tried only on OkCancel, since an Ok box has no Cancel button to click.
    EXPECT_EQ(showAndDo(okCancel, clickCancel), MessageAnswer::Cancel);
}

TEST_F(QtMessageBoxTest, BoxBelongsToTheActiveWindow)
{
    QWidget window;
    window.show();
    // With this window active, the box should take it as its parent.
    QApplication::setActiveWindow(&window);
    const MessageBoxRequest request{"text", "title", MessageIcon::Information, MessageButtons::Ok};
    showAndDo(request, [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
    EXPECT_EQ(seenOwner, &window);
}

}  // namespace
}  // namespace quintarn

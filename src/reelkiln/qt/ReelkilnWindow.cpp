/*
 * Builds the Qt widgets of Reelkiln's window and implements ReelkilnView over them, so
 * ReelkilnWindowLogic can address each widget by a ReelkilnControl value through widgetOf. Button
 * clicks reach the logic as their control, and a close reaches it through windowClosing. Work from
 * other threads reaches the logic through requestDelivery, which queues deliverPending onto the
 * window's thread. The logic is made after every widget and reset in the destructor before Qt
 * deletes them; its end is re-emitted as the finished signal with the exit code.
 */
#include "reelkiln/qt/ReelkilnWindow.h"

#include "reelkiln/qt/PathKeepingLog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace quintarn::reelkiln {

ReelkilnWindow::ReelkilnWindow(EncodingSettings settings, DocumentOpener& opener, QWidget* parent)
    : QWidget(parent), purpose_(new QLabel), headline_(new QLabel), progress_(new QProgressBar),
      timeLeft_(new QLabel), videoPath_(new QLabel), missingFrames_(new QLabel), error_(new QLabel),
      unopenedPath_(new QLineEdit), details_(new PathKeepingLog), play_(new QPushButton),
      showFolder_(new QPushButton), makeAgain_(new QPushButton), smooth_(new QPushButton),
      close_(new QPushButton)
{
    // Object names let QObject::findChild and style sheet selectors find each widget.
    purpose_->setObjectName("purpose");
    headline_->setObjectName("headline");
    progress_->setObjectName("progress");
    timeLeft_->setObjectName("timeLeft");
    videoPath_->setObjectName("videoPath");
    missingFrames_->setObjectName("missingFrames");
    error_->setObjectName("error");
    unopenedPath_->setObjectName("unopenedPath");
    details_->setObjectName("details");
    play_->setObjectName("playButton");
    showFolder_->setObjectName("showFolderButton");
    makeAgain_->setObjectName("makeAgainButton");
    smooth_->setObjectName("smoothButton");
    close_->setObjectName("closeButton");

    purpose_->setWordWrap(true);
    QFont headlineFont = headline_->font();
    headlineFont.setBold(true);
    headline_->setFont(headlineFont);
    videoPath_->setWordWrap(true);
    // Selectable so the video's path can be copied.
    videoPath_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    missingFrames_->setWordWrap(true);
    error_->setWordWrap(true);
    error_->setStyleSheet("color: #b00020;");
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Read-only but still selectable, so the path can be copied but not edited.
    unopenedPath_->setReadOnly(true);
    // Capped so the log stays a few lines tall and scrolls beyond that.
    details_->setMaximumHeight(110);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(play_);
    buttons->addWidget(showFolder_);
    buttons->addWidget(makeAgain_);
    buttons->addWidget(smooth_);
    // The stretch pushes Close to the right edge, apart from the other buttons.
    buttons->addStretch();
    buttons->addWidget(close_);
    // Given `this`, the layout becomes the window's layout, and every widget added to it becomes
    // the window's child, deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(purpose_);
    layout->addWidget(headline_);
    layout->addWidget(progress_);
    layout->addWidget(timeLeft_);
    layout->addWidget(videoPath_);
    layout->addWidget(missingFrames_);
    layout->addWidget(error_);
    layout->addWidget(unopenedPath_);
    layout->addWidget(details_);
    layout->addLayout(buttons);
    setMinimumWidth(480);

    // The view is a private base, so only code inside the class can convert the window to it.
    ReelkilnView& view = *this;
    logic_ = std::make_unique<ReelkilnWindowLogic>(std::move(settings), view, opener);
    // The logic's end leaves the window as its finished signal.
    logic_->setWhenFinished([this](int exitCode) { emit finished(exitCode); });
    const std::pair<QPushButton*, ReelkilnControl> clicks[] = {
        {play_, ReelkilnControl::PlayButton},           {showFolder_, ReelkilnControl::ShowFolderButton},
        {makeAgain_, ReelkilnControl::MakeAgainButton}, {smooth_, ReelkilnControl::SmoothButton},
        {close_, ReelkilnControl::CloseButton},
    };
    for (const auto& [button, control] : clicks) {
        // The control is captured by value for each button, so every click names its own control.
        connect(button, &QPushButton::clicked, this, [this, control = control] { logic_->clicked(control); });
    }
}

ReelkilnWindow::~ReelkilnWindow()
{
    // The work stops, and nothing more reaches the controls, before they go.
    logic_.reset();
}

void ReelkilnWindow::closeEvent(QCloseEvent* event)
{
    // The logic hears of every close first, whether from the close button, closeWindow or the
    // title bar, and the close is then always accepted.
    logic_->windowClosing();
    event->accept();
}

QWidget* ReelkilnWindow::widgetOf(ReelkilnControl control) const
{
    switch (control) {
    case ReelkilnControl::Purpose:
        return purpose_;
    case ReelkilnControl::Headline:
        return headline_;
    case ReelkilnControl::Progress:
        return progress_;
    case ReelkilnControl::TimeLeft:
        return timeLeft_;
    case ReelkilnControl::VideoPath:
        return videoPath_;
    case ReelkilnControl::MissingFrames:
        return missingFrames_;
    case ReelkilnControl::Error:
        return error_;
    case ReelkilnControl::UnopenedPath:
        return unopenedPath_;
    case ReelkilnControl::Details:
        return details_;
    case ReelkilnControl::PlayButton:
        return play_;
    case ReelkilnControl::ShowFolderButton:
        return showFolder_;
    case ReelkilnControl::MakeAgainButton:
        return makeAgain_;
    case ReelkilnControl::SmoothButton:
        return smooth_;
    case ReelkilnControl::CloseButton:
        return close_;
    }
    // Reached only for a value outside the enum's named cases, since each of those returns above.
    throw std::logic_error("no widget for this control");
}

void ReelkilnWindow::setTitle(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

void ReelkilnWindow::setText(ReelkilnControl control, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    QWidget* widget = widgetOf(control);
    // qobject_cast picks the widget type that takes text; Progress and Details match none and
    // throw.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(shown);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(shown);
    } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
        box->setText(shown);
        // Back to the start, so a long path shows its beginning rather than its end.
        box->setCursorPosition(0);
    } else {
        throw std::logic_error("this control has no text");
    }
}

void ReelkilnWindow::setToolTip(ReelkilnControl control, const std::string& text)
{
    widgetOf(control)->setToolTip(QString::fromStdString(text));
}

void ReelkilnWindow::setShown(ReelkilnControl control, bool shown)
{
    widgetOf(control)->setVisible(shown);
}

void ReelkilnWindow::setEnabled(ReelkilnControl control, bool enabled)
{
    widgetOf(control)->setEnabled(enabled);
}

void ReelkilnWindow::setProgress(int value, int maximum)
{
    // The range is set before the value, so a value above the old maximum is not rejected.
    progress_->setRange(0, maximum);
    progress_->setValue(value);
}

void ReelkilnWindow::giveFocus(ReelkilnControl control)
{
    widgetOf(control)->setFocus();
}

void ReelkilnWindow::keepPathsWhole(const std::vector<std::string>& paths)
{
    QStringList whole;
    for (const std::string& path : paths) {
        whole.append(QString::fromStdString(path));
    }
    // Applies to lines appended from now on; lines already in the log keep their form.
    details_->setWholePaths(whole);
}

void ReelkilnWindow::appendDetail(const std::string& line)
{
    details_->appendLine(QString::fromStdString(line));
}

void ReelkilnWindow::clearDetails()
{
    // The whole paths stay set for the lines that follow.
    details_->clear();
}

void ReelkilnWindow::closeWindow()
{
    // QWidget::close sends a close event, so closeEvent tells the logic just as for the close
    // button.
    close();
}

void ReelkilnWindow::requestDelivery()
{
    // Queued to the window's thread; Qt drops it should the window go before it runs.
    QMetaObject::invokeMethod(
        this, [this] { logic_->deliverPending(); }, Qt::QueuedConnection);
}

}  // namespace quintarn::reelkiln

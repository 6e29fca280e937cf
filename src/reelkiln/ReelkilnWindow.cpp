#include "reelkiln/ReelkilnWindow.h"

#include "reelkiln/EncodingJob.h"
#include "reelkiln/QueuedEncodingObserver.h"
#include "reelkiln/TimeLeftEstimator.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quintarn::reelkiln {

namespace {

QString toText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

}  // namespace

ReelkilnWindow::ReelkilnWindow(EncodingSettings settings, DesktopOpener& opener, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), opener_(opener),
      observer_(std::make_unique<QueuedEncodingObserver>(*this)),
      headline_(new QLabel(tr("Looking for frames..."))), progress_(new QProgressBar), timeLeft_(new QLabel),
      videoPath_(new QLabel), error_(new QLabel), details_(new QPlainTextEdit),
      play_(new QPushButton(tr("Play video"))), showFolder_(new QPushButton(tr("Show folder"))),
      close_(new QPushButton(tr("Cancel")))
{
    setWindowTitle(tr("Reelkiln"));
    headline_->setObjectName("headline");
    progress_->setObjectName("progress");
    timeLeft_->setObjectName("timeLeft");
    videoPath_->setObjectName("videoPath");
    error_->setObjectName("error");
    details_->setObjectName("details");
    play_->setObjectName("playButton");
    showFolder_->setObjectName("showFolderButton");
    close_->setObjectName("closeButton");

    QFont headlineFont = headline_->font();
    headlineFont.setBold(true);
    headline_->setFont(headlineFont);
    progress_->setRange(0, 1);
    progress_->setValue(0);
    videoPath_->setWordWrap(true);
    videoPath_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    videoPath_->hide();
    error_->setWordWrap(true);
    error_->setStyleSheet("color: #b00020;");
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    error_->hide();
    details_->setReadOnly(true);
    details_->setMaximumHeight(110);
    details_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    play_->setEnabled(false);
    showFolder_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(play_);
    buttons->addWidget(showFolder_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headline_);
    layout->addWidget(progress_);
    layout->addWidget(timeLeft_);
    layout->addWidget(videoPath_);
    layout->addWidget(error_);
    layout->addWidget(details_);
    layout->addLayout(buttons);
    setMinimumWidth(480);

    connect(play_, &QPushButton::clicked, this, [this] { openWithDesktop(video_); });
    connect(showFolder_, &QPushButton::clicked, this, [this] { openWithDesktop(video_.parent_path()); });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
}

ReelkilnWindow::~ReelkilnWindow()
{
    stopWorking();
}

void ReelkilnWindow::start()
{
    working_ = true;
    // The job runs off the window's thread, so that the window keeps answering while it encodes.
    worker_ = std::jthread([this](std::stop_token stop) {
        EncodingJob job(settings_, *observer_);
        outcome_ = job.run(stop);
        QMetaObject::invokeMethod(
            this, [this, outcome = *outcome_] { showOutcome(outcome); }, Qt::QueuedConnection);
    });
}

void ReelkilnWindow::stopWorking()
{
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void ReelkilnWindow::showSelection(const FrameSelection& selection)
{
    for (const std::string& line : selection.describe()) {
        details_->appendPlainText(QString::fromStdString(line));
    }
}

void ReelkilnWindow::showStarted(int frameCount, int width, int height, const std::filesystem::path& video)
{
    progress_->setRange(0, frameCount);
    progress_->setValue(0);
    headline_->setText(tr("Encoding frame %1 of %2").arg(1).arg(frameCount));
    timeLeft_->setText(
        tr("%1 x %2 video, to be saved as %3").arg(width).arg(height).arg(toText(video.filename())));
}

void ReelkilnWindow::showProgress(const EncodingProgress& progress)
{
    if (!working_) {
        return;
    }
    progress_->setRange(0, progress.frameCount);
    progress_->setValue(progress.frameNumber);
    // The frame being encoded is the one after those already in the file.
    const int current = std::min(progress.frameNumber + 1, progress.frameCount);
    headline_->setText(tr("Encoding frame %1 of %2").arg(current).arg(progress.frameCount));
    if (progress.secondsLeft) {
        timeLeft_->setText(QString::fromStdString(TimeLeftEstimator::describe(*progress.secondsLeft)));
    }
}

void ReelkilnWindow::showNotice(const QString& notice)
{
    details_->appendPlainText(notice);
}

void ReelkilnWindow::showOutcome(const EncodingOutcome& outcome)
{
    working_ = false;
    if (worker_.joinable()) {
        worker_.join();  // it has posted its last word; this returns at once
    }
    exitCode_ = outcome.exitCode();
    close_->setText(tr("Close"));
    timeLeft_->hide();
    if (outcome.status == EncodingStatus::Finished) {
        video_ = outcome.video;
        progress_->setValue(progress_->maximum());
        headline_->setText(tr("Video saved"));
        videoPath_->setText(toText(outcome.video));
        videoPath_->show();
        play_->setEnabled(true);
        showFolder_->setEnabled(true);
        play_->setFocus();
    } else {
        headline_->setText(tr("No video made"));
        progress_->hide();
        error_->setText(QString::fromStdString(outcome.message));
        error_->show();
        close_->setFocus();
    }
    emit finished(exitCode_);
}

void ReelkilnWindow::openWithDesktop(const std::filesystem::path& path)
{
    const std::string problem = opener_.open(path);
    if (problem.empty()) {
        error_->hide();
    } else {
        error_->setText(QString::fromStdString(problem));
        error_->show();
    }
}

void ReelkilnWindow::closeEvent(QCloseEvent* event)
{
    if (working_) {
        // Cancel: the job stops within a frame and removes its unfinished file.
        headline_->setText(tr("Cancelling..."));
        stopWorking();
        working_ = false;
        // The video may have been saved just before the window closed.
        exitCode_ = outcome_ ? outcome_->exitCode() : EncodingOutcome::exitCodeOf(EncodingStatus::Cancelled);
    }
    event->accept();
}

}  // namespace quintarn::reelkiln

/*
 * Shows the Qt window that makes a video. start() runs an EncodingJob on a worker thread, and the
 * job's observer hands progress back to the window's thread. The outcome arrives as a queued
 * showOutcome(), which ends the working state and emits finished(). Only one job runs at a time;
 * Make again and Smooth flicker start another from a copy of the settings. Closing while working
 * stops the job and waits for it, and late desktop-opener reports reach the window only through a
 * shared relay that the destructor empties first.
 */
#include "reelkiln/ReelkilnWindow.h"

#include "reelkiln/EncodingJob.h"
#include "reelkiln/PathKeepingLog.h"
#include "reelkiln/QueuedEncodingObserver.h"
#include "reelkiln/TimeLeftEstimator.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <mutex>

namespace quintarn::reelkiln {

namespace {

QString toText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

QString workingTitle(bool smoothing)
{
    return smoothing ? QObject::tr("Reelkiln: smoothing the flicker of the latest time-lapse run's video")
                     : QObject::tr("Reelkiln: making the video of the latest time-lapse run");
}

}  // namespace

// Shared by the window and any pending opener callbacks, so that a callback outliving the window
// finds a null pointer rather than a dangling one.
struct ReelkilnWindow::OpenerRelay {
    std::mutex mutex;
    ReelkilnWindow* window = nullptr;  // null once the window is gone

    template <typename Call> void post(Call call)
    {
        // The lock keeps the destructor from clearing the pointer between this check and the
        // queued call.
        const std::lock_guard lock(mutex);
        if (window != nullptr) {
            // Queued to the window's thread; Qt drops it should the window go before it runs.
            QMetaObject::invokeMethod(
                window, [target = window, call] { call(*target); }, Qt::QueuedConnection);
        }
    }
};

// Builds every control up front and hides those that only an outcome or a failure shows. The
// widgets end up parented to the window through the layout.
ReelkilnWindow::ReelkilnWindow(EncodingSettings settings, DesktopOpener& opener, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), opener_(opener),
      openerRelay_(std::make_shared<OpenerRelay>()),
      observer_(std::make_unique<QueuedEncodingObserver>(*this)),
      purpose_(
          new QLabel(tr("Reelkiln turns the frames that Quintarn saved in a time-lapse run into a video."))),
      headline_(new QLabel(tr("Looking for frames..."))), progress_(new QProgressBar), timeLeft_(new QLabel),
      videoPath_(new QLabel), missingFrames_(new QLabel), error_(new QLabel), unopenedPath_(new QLineEdit),
      details_(new PathKeepingLog), play_(new QPushButton(tr("Play video"))),
      showFolder_(new QPushButton(tr("Show folder"))), makeAgain_(new QPushButton(tr("Make again"))),
      smooth_(new QPushButton(tr("Smooth flicker"))), close_(new QPushButton(tr("Cancel")))
{
    // Set once here; only the destructor clears it.
    openerRelay_->window = this;
    setWindowTitle(workingTitle(false));
    purpose_->setObjectName("purpose");
    purpose_->setWordWrap(true);
    unopenedPath_->setObjectName("unopenedPath");
    unopenedPath_->setReadOnly(true);
    unopenedPath_->hide();
    // Paths in the log are kept whole: the frames' folder, and where videos go.
    details_->setWholePaths({toText(settings_.inputFolder), toText(settings_.defaultOutputFolder),
                             toText(settings_.outputFile), toText(settings_.outputFile.parent_path())});
    headline_->setObjectName("headline");
    progress_->setObjectName("progress");
    timeLeft_->setObjectName("timeLeft");
    videoPath_->setObjectName("videoPath");
    missingFrames_->setObjectName("missingFrames");
    error_->setObjectName("error");
    details_->setObjectName("details");
    play_->setObjectName("playButton");
    showFolder_->setObjectName("showFolderButton");
    makeAgain_->setObjectName("makeAgainButton");
    smooth_->setObjectName("smoothButton");
    close_->setObjectName("closeButton");

    QFont headlineFont = headline_->font();
    headlineFont.setBold(true);
    headline_->setFont(headlineFont);
    // A range of 0 to 1 at value 0 shows an empty bar until showStarted() learns the frame count.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    videoPath_->setWordWrap(true);
    videoPath_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    videoPath_->hide();
    missingFrames_->setWordWrap(true);
    missingFrames_->hide();
    error_->setWordWrap(true);
    error_->setStyleSheet("color: #b00020;");
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    error_->hide();
    details_->setMaximumHeight(110);
    play_->setEnabled(false);
    showFolder_->setEnabled(false);
    makeAgain_->hide();
    smooth_->hide();
    smooth_->setToolTip(tr("Makes a second video beside this one with the brightness changes between "
                           "frames evened out"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(play_);
    buttons->addWidget(showFolder_);
    buttons->addWidget(makeAgain_);
    buttons->addWidget(smooth_);
    buttons->addStretch();
    buttons->addWidget(close_);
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

    // Both open buttons act on the video of the last outcome; Show folder opens its parent folder.
    connect(play_, &QPushButton::clicked, this,
            [this] { openWithDesktop(video_, tr("No program to play videos is set up on this desktop")); });
    connect(showFolder_, &QPushButton::clicked, this, [this] {
        openWithDesktop(video_.parent_path(), tr("No program to show folders is set up on this desktop"));
    });
    connect(makeAgain_, &QPushButton::clicked, this, [this] {
        EncodingSettings again = settings_;
        // Turning off reuse makes the job encode anew even when a matching video exists.
        again.reuseExistingVideo = false;
        startJob(again);
    });
    connect(smooth_, &QPushButton::clicked, this, [this] {
        EncodingSettings smooth = settings_;
        // Named after the video last shown, and encoded with smoothingFrames of deflicker.
        smooth.outputFile = smoothVideoPath(video_);
        smooth.deflickerFrames = smoothingFrames;
        startJob(smooth);
    });
    // Closing goes through closeEvent(), which cancels a running job.
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
}

ReelkilnWindow::~ReelkilnWindow()
{
    {
        // Cleared under the relay's lock before the worker is stopped, so from here on no opener
        // callback can queue a call to this window.
        const std::lock_guard lock(openerRelay_->mutex);
        openerRelay_->window = nullptr;
    }
    // Waits for the worker, whose lambda uses this window's members.
    stopWorking();
}

std::filesystem::path ReelkilnWindow::smoothVideoPath(const std::filesystem::path& video)
{
    // Inserts "_smooth" before the extension: "/v/run.mp4" becomes "/v/run_smooth.mp4", and a name
    // without an extension just gets the suffix.
    return video.parent_path() / (video.stem().string() + "_smooth" + video.extension().string());
}

void ReelkilnWindow::start()
{
    startJob(settings_);
}

void ReelkilnWindow::startJob(const EncodingSettings& settings)
{
    // A click while a job runs is ignored, so at most one worker exists.
    if (working_) {
        return;
    }
    working_ = true;
    // Any deflicker at all marks the job as smoothing, which keeps Smooth flicker hidden when it
    // ends.
    smoothing_ = settings.deflickerFrames > 0;
    setWindowTitle(workingTitle(smoothing_));
    // Cleared so that a cancel before this job's outcome does not report the previous job's exit
    // code.
    outcome_.reset();
    headline_->setText(tr("Looking for frames..."));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->show();
    timeLeft_->clear();
    timeLeft_->show();
    videoPath_->hide();
    missingFrames_->hide();
    error_->hide();
    unopenedPath_->hide();
    play_->setEnabled(false);
    showFolder_->setEnabled(false);
    makeAgain_->hide();
    smooth_->hide();
    close_->setText(tr("Cancel"));
    details_->clear();
    // The job runs off the window's thread, so that the window keeps answering while it encodes.
    worker_ = std::jthread([this, settings](std::stop_token stop) {
        // The settings were captured by copy, so the job keeps them unchanged even if the window's
        // own settings change.
        EncodingJob job(settings, *observer_);
        // Written on the worker thread; the window reads it only after the join in closeEvent(),
        // or through the copy posted below.
        outcome_ = job.run(stop);
        // The outcome is copied into the queued call, so showOutcome() never reads outcome_ across
        // threads.
        QMetaObject::invokeMethod(
            this, [this, outcome = *outcome_] { showOutcome(outcome); }, Qt::QueuedConnection);
    });
}

void ReelkilnWindow::stopWorking()
{
    if (worker_.joinable()) {
        // The job sees the stop request through its token; join then waits for it to return.
        worker_.request_stop();
        worker_.join();
    }
}

void ReelkilnWindow::showSelection(const FrameSelection& selection)
{
    // Kept until showOutcome() shows it under a saved video.
    missingSummary_ = selection.describeMissing();
    for (const std::string& line : selection.describe()) {
        details_->appendLine(QString::fromStdString(line));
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
    // Progress that was queued before a cancel or the outcome is dropped once working_ is false.
    if (!working_) {
        return;
    }
    progress_->setRange(0, progress.frameCount);
    progress_->setValue(progress.frameNumber);
    // The frame being encoded is the one after those already in the file.
    const int current = std::min(progress.frameNumber + 1, progress.frameCount);
    // With frameNumber 9 and frameCount 10 this reads frame 10 of 10; with frameNumber 10,
    // std::min keeps it at 10.
    headline_->setText(tr("Encoding frame %1 of %2").arg(current).arg(progress.frameCount));
    // When an update brings no estimate, the last text stays.
    if (progress.secondsLeft) {
        timeLeft_->setText(QString::fromStdString(TimeLeftEstimator::describe(*progress.secondsLeft)));
    }
}

void ReelkilnWindow::showNotice(const QString& notice)
{
    details_->appendLine(notice);
}

void ReelkilnWindow::showOutcome(const EncodingOutcome& outcome)
{
    // Cleared first, so later queued progress is dropped and closeEvent() no longer cancels.
    working_ = false;
    if (worker_.joinable()) {
        worker_.join();  // it has posted its last word; this returns at once
    }
    // Emitted below as the window's result for the program's exit code.
    exitCode_ = outcome.exitCode();
    close_->setText(tr("Close"));
    timeLeft_->hide();
    if (outcome.status == EncodingStatus::Finished || outcome.status == EncodingStatus::AlreadyMade) {
        const bool madeBefore = outcome.status == EncodingStatus::AlreadyMade;
        setWindowTitle(tr("Reelkiln: the video of the latest time-lapse run"));
        video_ = outcome.video;
        progress_->setValue(progress_->maximum());
        headline_->setText(madeBefore ? tr("The video of these frames was made before") : tr("Video saved"));
        videoPath_->setText(toText(outcome.video));
        videoPath_->show();
        missingFrames_->setText(QString::fromStdString(missingSummary_));
        missingFrames_->show();
        play_->setEnabled(true);
        showFolder_->setEnabled(true);
        // Make again appears only when an existing video was reused.
        makeAgain_->setVisible(madeBefore);
        // A smooth video of a smooth video smooths nothing more.
        smooth_->setVisible(!smoothing_);
        play_->setFocus();
    } else {
        setWindowTitle(tr("Reelkiln: no video of the latest time-lapse run"));
        headline_->setText(tr("No video made"));
        progress_->hide();
        error_->setText(QString::fromStdString(outcome.message));
        error_->show();
        close_->setFocus();
    }
    // Emitted for every outcome, saved or not.
    emit finished(exitCode_);
}

// The opener may refuse at once by returning a non-empty reason, or later by calling back from any
// thread; both paths end in showCannotOpen().
void ReelkilnWindow::openWithDesktop(const std::filesystem::path& path, const QString& noProgram)
{
    error_->hide();
    unopenedPath_->hide();
    // The callback holds its own copy of the shared relay, so the relay lives as long as the
    // opener keeps the callback.
    const std::shared_ptr<OpenerRelay> relay = openerRelay_;
    const std::string problem = opener_.open(path, [relay, path, noProgram](const std::string& why) {
        relay->post([path, noProgram, why = QString::fromStdString(why)](ReelkilnWindow& window) {
            window.showCannotOpen(path, noProgram, why);
        });
    });
    if (!problem.empty()) {
        showCannotOpen(path, noProgram, QString::fromStdString(problem));
    }
}

void ReelkilnWindow::showCannotOpen(const std::filesystem::path& path, const QString& noProgram,
                                    const QString& why)
{
    // E.g. "No program to play videos is set up on this desktop. To open it another way, copy its
    // path:".
    error_->setText(tr("%1. To open it another way, copy its path:").arg(noProgram));
    error_->show();
    unopenedPath_->setText(toText(path));
    // Scrolls the box to the path's start, so a long path shows its beginning.
    unopenedPath_->setCursorPosition(0);
    unopenedPath_->show();
    details_->appendLine(tr("Could not open %1: %2.").arg(toText(path), why));
}

void ReelkilnWindow::closeEvent(QCloseEvent* event)
{
    // Only a running job needs cancelling; after the outcome the window just closes.
    if (working_) {
        // Cancel: the job stops within a frame and removes its unfinished file.
        headline_->setText(tr("Cancelling..."));
        stopWorking();
        working_ = false;
        // The video may have been saved just before the window closed.
        exitCode_ = outcome_ ? outcome_->exitCode() : EncodingOutcome::exitCodeOf(EncodingStatus::Cancelled);
    }
    // The close is always accepted; cancelling never keeps the window open.
    event->accept();
}

}  // namespace quintarn::reelkiln

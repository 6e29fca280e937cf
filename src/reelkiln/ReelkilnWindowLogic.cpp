/*
 * Runs the Reelkiln window's behaviour through the ReelkilnView alone. The constructor sets every
 * control's first state, and start() or a button click passes a copy of the settings to startJob,
 * which runs the VideoMaker on a jthread. The job's news goes to the observer built on queue_ and
 * this object; posts wait in the WindowThreadQueue until the view's requestDelivery leads to
 * deliverPending on the window's thread. showOutcome ends each job by joining the worker, taking
 * its exit code and telling whenFinished_. working_ blocks a second job and is cleared by
 * showOutcome or windowClosing.
 */
#include "reelkiln/ReelkilnWindowLogic.h"

#include "base/PathText.h"
#include "reelkiln/EncodingJob.h"
#include "reelkiln/QueuedEncodingObserver.h"
#include "reelkiln/TimeLeftEstimator.h"
#include "reelkiln/WindowThreadQueue.h"

#include <algorithm>

namespace quintarn::reelkiln {

namespace {

using Control = ReelkilnControl;

std::string workingTitle(bool smoothing)
{
    return smoothing ? "Reelkiln: smoothing the flicker of the latest time-lapse run's video"
                     : "Reelkiln: making the video of the latest time-lapse run";
}

// `current` counts from 1, so (3, 10) gives "Encoding frame 3 of 10".
std::string encodingFrame(int current, int frameCount)
{
    return "Encoding frame " + std::to_string(current) + " of " + std::to_string(frameCount);
}

// showCannotOpen adds ". To open it another way, copy its path:" to these.
constexpr const char* kNoProgramToPlay = "No program to play videos is set up on this desktop";
constexpr const char* kNoProgramToShowFolders = "No program to show folders is set up on this desktop";

}  // namespace

// queue_ must be built before observer_, which takes *queue_; the header's member order makes it
// so.
ReelkilnWindowLogic::ReelkilnWindowLogic(EncodingSettings settings, ReelkilnView& view,
                                         DocumentOpener& opener, VideoMaker makeVideo)
    : settings_(std::move(settings)), view_(view), opener_(opener), makeVideo_(std::move(makeVideo)),
      queue_(std::make_shared<WindowThreadQueue>([&view] { view.requestDelivery(); })),
      observer_(std::make_unique<QueuedEncodingObserver>(*queue_, *this))
{
    // Setting every control here is why the view's controls must already exist when this is built.
    showFirstState();
}

ReelkilnWindowLogic::~ReelkilnWindowLogic()
{
    // Nothing handed over reaches the view from here on; then the job stops within a frame.
    queue_->close();
    // Joining here means the worker ends while every member it touches is still alive.
    stopWorking();
}

void ReelkilnWindowLogic::showFirstState()
{
    view_.setText(Control::Purpose,
                  "Reelkiln turns the frames that Quintarn saved in a time-lapse run into a video.");
    view_.setText(Control::PlayButton, "Play video");
    view_.setText(Control::ShowFolderButton, "Show folder");
    view_.setText(Control::MakeAgainButton, "Make again");
    view_.setText(Control::SmoothButton, "Smooth flicker");
    view_.setToolTip(Control::SmoothButton,
                     "Makes a second video beside this one with the brightness changes "
                     "between frames evened out");
    // Paths in the log are kept whole: the frames' folder, and where videos go.
    view_.keepPathsWhole({utf8FromPath(settings_.inputFolder), utf8FromPath(settings_.defaultOutputFolder),
                          utf8FromPath(settings_.outputFile),
                          utf8FromPath(settings_.outputFile.parent_path())});
    showWorking(false);
}

void ReelkilnWindowLogic::showWorking(bool smoothing)
{
    view_.setTitle(workingTitle(smoothing));
    view_.setText(Control::Headline, "Looking for frames...");
    // A range of 1 keeps the bar valid until showStarted gives the real frame count.
    progressMaximum_ = 1;
    view_.setProgress(0, progressMaximum_);
    view_.setShown(Control::Progress, true);
    view_.setText(Control::TimeLeft, "");
    view_.setShown(Control::TimeLeft, true);
    // What only an outcome brings.
    for (const Control hidden : {Control::VideoPath, Control::MissingFrames, Control::Error,
                                 Control::UnopenedPath, Control::MakeAgainButton, Control::SmoothButton}) {
        view_.setShown(hidden, false);
    }
    view_.setEnabled(Control::PlayButton, false);
    view_.setEnabled(Control::ShowFolderButton, false);
    // Cancel goes through CloseButton to closeWindow, so windowClosing does the cancelling.
    view_.setText(Control::CloseButton, "Cancel");
}

std::filesystem::path ReelkilnWindowLogic::smoothVideoPath(const std::filesystem::path& video)
{
    // Joining native strings keeps wide Windows paths whole; a video without an extension only
    // gets "_smooth" added to its name.
    return video.parent_path() /
           (video.stem().native() + std::filesystem::path("_smooth").native() + video.extension().native());
}

EncodingOutcome ReelkilnWindowLogic::makeVideoWithEncodingJob(const EncodingSettings& settings,
                                                              EncodingObserver& observer,
                                                              std::stop_token stop)
{
    // The job lives only for this call and returns its outcome when done or stopped.
    EncodingJob job(settings, observer);
    return job.run(std::move(stop));
}

void ReelkilnWindowLogic::start()
{
    startJob(settings_);
}

void ReelkilnWindowLogic::clicked(ReelkilnControl button)
{
    switch (button) {
    // video_ is set only by a successful showOutcome, and only that enables these two buttons.
    case Control::PlayButton:
        openWithDesktop(video_, kNoProgramToPlay);
        break;
    case Control::ShowFolderButton:
        openWithDesktop(video_.parent_path(), kNoProgramToShowFolders);
        break;
    case Control::MakeAgainButton: {
        // A copy, so settings_ keeps reuseExistingVideo for later clicks.
        EncodingSettings again = settings_;
        again.reuseExistingVideo = false;
        startJob(again);
        break;
    }
    case Control::SmoothButton: {
        // For "a/x.mp4" this writes "a/x_smooth.mp4" over 5 frames; startJob then sets smoothing_,
        // and showOutcome hides this button.
        EncodingSettings smooth = settings_;
        smooth.outputFile = smoothVideoPath(video_);
        smooth.deflickerFrames = smoothingFrames;
        startJob(smooth);
        break;
    }
    case Control::CloseButton:
        view_.closeWindow();
        break;
    default:
        break;
    }
}

void ReelkilnWindowLogic::deliverPending()
{
    queue_->runPending();
}

void ReelkilnWindowLogic::startJob(const EncodingSettings& settings)
{
    // A second click while a job runs does nothing, so worker_ never replaces a running job.
    if (working_) {
        return;
    }
    working_ = true;
    smoothing_ = settings.deflickerFrames > 0;
    // So that windowClosing cannot take the last job's outcome for this one's exit code.
    outcome_.reset();
    showWorking(smoothing_);
    view_.clearDetails();
    // The job runs off the window's thread, so that the window keeps answering while it encodes.
    worker_ = std::jthread([this, settings](std::stop_token stop) {
        // outcome_ is written before the post, and the post carries its own copy.
        outcome_ = makeVideo_(settings, *observer_, stop);
        queue_->post([this, outcome = *outcome_] { showOutcome(outcome); });
    });
}

void ReelkilnWindowLogic::stopWorking()
{
    // Not joinable before any job and after showOutcome has joined, so the call does nothing then.
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void ReelkilnWindowLogic::showSelection(const FrameSelection& selection)
{
    // Kept for showOutcome, which shows it beside the saved video.
    missingSummary_ = selection.describeMissing();
    for (const std::string& line : selection.describe()) {
        view_.appendDetail(line);
    }
}

void ReelkilnWindowLogic::showStarted(int frameCount, int width, int height,
                                      const std::filesystem::path& video)
{
    // Until showProgress has an estimate, the time-left line holds this, e.g. "1920 x 1080 video,
    // to be saved as x.mp4".
    progressMaximum_ = frameCount;
    view_.setProgress(0, progressMaximum_);
    view_.setText(Control::Headline, encodingFrame(1, frameCount));
    view_.setText(Control::TimeLeft, std::to_string(width) + " x " + std::to_string(height) +
                                         " video, to be saved as " + utf8FromPath(video.filename()));
}

void ReelkilnWindowLogic::showProgress(const EncodingProgress& progress)
{
    // Progress posted before a cancel is dropped once working_ is false.
    if (!working_) {
        return;
    }
    progressMaximum_ = progress.frameCount;
    view_.setProgress(progress.frameNumber, progressMaximum_);
    // The frame being encoded is the one after those already in the file.
    const int current = std::min(progress.frameNumber + 1, progress.frameCount);
    view_.setText(Control::Headline, encodingFrame(current, progress.frameCount));
    // Without an estimate the earlier text stays.
    if (progress.secondsLeft) {
        view_.setText(Control::TimeLeft, TimeLeftEstimator::describe(*progress.secondsLeft));
    }
}

void ReelkilnWindowLogic::showNotice(const std::string& notice)
{
    view_.appendDetail(notice);
}

void ReelkilnWindowLogic::showOutcome(const EncodingOutcome& outcome)
{
    working_ = false;
    if (worker_.joinable()) {
        // The worker's post of this outcome is its last step.
        worker_.join();  // it has handed over its last word; this returns at once
    }
    exitCode_ = outcome.exitCode();
    view_.setText(Control::CloseButton, "Close");
    view_.setShown(Control::TimeLeft, false);
    // Only these two statuses bring a video; every other one goes to the error branch.
    if (outcome.status == EncodingStatus::Finished || outcome.status == EncodingStatus::AlreadyMade) {
        const bool madeBefore = outcome.status == EncodingStatus::AlreadyMade;
        view_.setTitle("Reelkiln: the video of the latest time-lapse run");
        video_ = outcome.video;
        // For a video made before, showStarted never came, so progressMaximum_ is still 1 and
        // setProgress(1, 1) fills the bar.
        view_.setProgress(progressMaximum_, progressMaximum_);
        view_.setText(Control::Headline,
                      madeBefore ? "The video of these frames was made before" : "Video saved");
        view_.setText(Control::VideoPath, utf8FromPath(outcome.video));
        view_.setShown(Control::VideoPath, true);
        view_.setText(Control::MissingFrames, missingSummary_);
        view_.setShown(Control::MissingFrames, true);
        view_.setEnabled(Control::PlayButton, true);
        view_.setEnabled(Control::ShowFolderButton, true);
        view_.setShown(Control::MakeAgainButton, madeBefore);
        // A smooth video of a smooth video smooths nothing more.
        view_.setShown(Control::SmoothButton, !smoothing_);
        view_.giveFocus(Control::PlayButton);
    } else {
        view_.setTitle("Reelkiln: no video of the latest time-lapse run");
        view_.setText(Control::Headline, "No video made");
        view_.setShown(Control::Progress, false);
        view_.setText(Control::Error, outcome.message);
        view_.setShown(Control::Error, true);
        view_.giveFocus(Control::CloseButton);
    }
    if (whenFinished_) {
        // Called after every job, including each Make again and Smooth flicker.
        whenFinished_(exitCode_);
    }
}

void ReelkilnWindowLogic::openWithDesktop(const std::filesystem::path& path, const std::string& noProgram)
{
    // Hides a previous failure before the new try.
    view_.setShown(Control::Error, false);
    view_.setShown(Control::UnopenedPath, false);
    // Weak, so the opener's callback does not keep the queue alive; once the logic is gone, lock()
    // fails and the failure is dropped.
    const std::weak_ptr<WindowThreadQueue> queue = queue_;
    const DocumentOpening opening =
        opener_.openDocument(utf8FromPath(path), [queue, this, path, noProgram](const std::string& why) {
            // Told on the opener's thread, perhaps after the window is gone (and this with it).
            if (const auto alive = queue.lock()) {
                alive->post([this, path, noProgram, why] { showCannotOpen(path, noProgram, why); });
            }
        });
    // No program for its kind, or none that would start: the window says the same of both.
    if (opening.result != ShellOpenResult::Started) {
        // An opener that fails at once is shown here; a later failure comes through the queue.
        showCannotOpen(path, noProgram, opening.why);
    }
}

void ReelkilnWindowLogic::showCannotOpen(const std::filesystem::path& path, const std::string& noProgram,
                                         const std::string& why)
{
    // E.g. "No program to play videos is set up on this desktop. To open it another way, copy its
    // path:".
    view_.setText(Control::Error, noProgram + ". To open it another way, copy its path:");
    view_.setShown(Control::Error, true);
    view_.setText(Control::UnopenedPath, utf8FromPath(path));
    view_.setShown(Control::UnopenedPath, true);
    view_.appendDetail("Could not open " + utf8FromPath(path) + ": " + why + ".");
}

void ReelkilnWindowLogic::windowClosing()
{
    // After an outcome, closing changes nothing and exitCode_ keeps that outcome's code.
    if (working_) {
        // Cancel: the job stops within a frame and removes its unfinished file.
        view_.setText(Control::Headline, "Cancelling...");
        // Blocks until the worker stops, so outcome_ is complete when read below.
        stopWorking();
        working_ = false;
        // The video may have been saved just before the window closed.
        exitCode_ = outcome_ ? outcome_->exitCode() : EncodingOutcome::exitCodeOf(EncodingStatus::Cancelled);
    }
}

}  // namespace quintarn::reelkiln

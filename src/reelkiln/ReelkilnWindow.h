#pragma once

#include "reelkiln/DesktopOpener.h"
#include "reelkiln/EncodingOutcome.h"
#include "reelkiln/EncodingProgress.h"
#include "reelkiln/EncodingSettings.h"
#include "reelkiln/FrameSelection.h"

#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace quintarn::reelkiln {

class PathKeepingLog;
class QueuedEncodingObserver;

// Reelkiln's small window. Its title and first line say what it is doing and for whom ("Reelkiln:
// making the video of the latest time-lapse run"), so a window that appears after a run explains
// itself. Then "Encoding frame N of M" with a progress bar and the time left while
// the video is made on a thread of its own; then the saved video's path with buttons to play it
// and to show its folder, or what went wrong. Which frames were used, missing or left out, and
// any frame that had to be replaced, are listed below. When the video of these frames was made
// before, it is shown instead, with "Make again". A saved video can be made again with its
// flicker smoothed, beside the first. Closing the window while it works cancels the video and
// leaves nothing behind.
class ReelkilnWindow : public QWidget {
    Q_OBJECT

public:
    ReelkilnWindow(EncodingSettings settings, DesktopOpener& opener, QWidget* parent = nullptr);
    ~ReelkilnWindow() override;

    // Starts making the video.
    void start();
    // Frames the "Smooth flicker" button averages brightness over.
    static constexpr int smoothingFrames = 5;
    // "a/TimeLapse_x.mp4" gives "a/TimeLapse_x_smooth.mp4".
    static std::filesystem::path smoothVideoPath(const std::filesystem::path& video);
    bool working() const { return working_; }
    // The program's exit code for how the work ended (130 while unfinished or cancelled).
    int exitCode() const { return exitCode_; }

    // What the window shows at each step; called on the window's thread.
    void showSelection(const FrameSelection& selection);
    void showStarted(int frameCount, int width, int height, const std::filesystem::path& video);
    void showProgress(const EncodingProgress& progress);
    void showNotice(const QString& notice);
    void showOutcome(const EncodingOutcome& outcome);

signals:
    void finished(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void startJob(const EncodingSettings& settings);
    // `noProgram`: what the window says when the desktop has no program to open it.
    void openWithDesktop(const std::filesystem::path& path, const QString& noProgram);
    void showCannotOpen(const std::filesystem::path& path, const QString& noProgram, const QString& why);
    void stopWorking();

    // Hands the opener's late failures (told on its thread) to this window while it exists.
    struct OpenerRelay;

    const EncodingSettings settings_;
    DesktopOpener& opener_;
    std::shared_ptr<OpenerRelay> openerRelay_;
    std::unique_ptr<QueuedEncodingObserver> observer_;
    std::jthread worker_;
    std::optional<EncodingOutcome> outcome_;  // written by the worker before it ends
    bool working_ = false;
    bool smoothing_ = false;  // the job under way, or the last one, smooths flicker
    int exitCode_ = 130;
    std::filesystem::path video_;
    std::string missingSummary_;  // from the frame choice, e.g. "1 frame was missing (...)."

    QLabel* purpose_;
    QLabel* headline_;
    QProgressBar* progress_;
    QLabel* timeLeft_;
    QLabel* videoPath_;
    QLabel* missingFrames_;
    QLabel* error_;
    QLineEdit* unopenedPath_;  // the path the desktop could not open, to copy
    PathKeepingLog* details_;
    QPushButton* play_;
    QPushButton* showFolder_;
    QPushButton* makeAgain_;
    QPushButton* smooth_;
    QPushButton* close_;
};

}  // namespace quintarn::reelkiln

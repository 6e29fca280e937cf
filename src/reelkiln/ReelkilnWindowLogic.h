#pragma once

#include "platform/DocumentOpener.h"
#include "reelkiln/EncodingObserver.h"
#include "reelkiln/EncodingOutcome.h"
#include "reelkiln/EncodingProgress.h"
#include "reelkiln/EncodingSettings.h"
#include "reelkiln/FrameSelection.h"
#include "reelkiln/ReelkilnView.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

namespace quintarn::reelkiln {

class WindowThreadQueue;

// The behaviour of Reelkiln's small window, whatever toolkit draws it. Its title and first line
// say what it is doing and for whom ("Reelkiln: making the video of the latest time-lapse run"), so
// a window that appears after a run explains itself. Then "Encoding frame N of M" with a progress
// bar and the time left while the video is made on a thread of its own; then the saved video's
// path with buttons to play it and to show its folder, or what went wrong. Which frames were
// used, missing or left out, and any frame that had to be replaced, are listed in the details
// log. When the video of these frames was made before, it is shown instead, with "Make again". A
// saved video can be made again with its flicker smoothed, beside the first. Closing the window
// while it works cancels the video and leaves nothing behind.
//
// It talks to its window only through the ReelkilnView. Build the view's controls first, then
// this (which sets every control's first state), then start(). Everything but the view's
// requestDelivery() runs on the window's thread.
class ReelkilnWindowLogic {
public:
    // Makes one video, on the worker thread, until `stop` is requested: the encoding job in the
    // program, a scripted one in tests. Throws nothing.
    using VideoMaker =
        std::function<EncodingOutcome(const EncodingSettings&, EncodingObserver&, std::stop_token stop)>;

    // Frames the "Smooth flicker" button averages brightness over.
    static constexpr int smoothingFrames = 5;

    ReelkilnWindowLogic(EncodingSettings settings, ReelkilnView& view, DocumentOpener& opener,
                        VideoMaker makeVideo = &makeVideoWithEncodingJob);
    // Cancels the work under way and waits for it (within a frame).
    ~ReelkilnWindowLogic();
    ReelkilnWindowLogic(const ReelkilnWindowLogic&) = delete;
    ReelkilnWindowLogic& operator=(const ReelkilnWindowLogic&) = delete;

    // Starts making the video.
    void start();
    // A user's click on a button; other controls ignore it.
    void clicked(ReelkilnControl button);
    // The window is closing (the user, Cancel, or the system): cancels the work under way, which
    // removes its unfinished file.
    void windowClosing();
    // On the window's thread, when the view was asked for it: shows what other threads handed over.
    void deliverPending();

    bool working() const { return working_; }
    // The program's exit code for how the work ended (130 while unfinished or cancelled).
    int exitCode() const { return exitCode_; }
    // Told on the window's thread each time a making of a video ends, with its exit code.
    void setWhenFinished(std::function<void(int exitCode)> whenFinished)
    {
        whenFinished_ = std::move(whenFinished);
    }

    // What the window shows at each step, on the window's thread; the job's news comes here.
    void showSelection(const FrameSelection& selection);
    void showStarted(int frameCount, int width, int height, const std::filesystem::path& video);
    void showProgress(const EncodingProgress& progress);
    void showNotice(const std::string& notice);
    void showOutcome(const EncodingOutcome& outcome);

    // "a/TimeLapse_x.mp4" gives "a/TimeLapse_x_smooth.mp4".
    static std::filesystem::path smoothVideoPath(const std::filesystem::path& video);
    // The program's VideoMaker: an EncodingJob.
    static EncodingOutcome makeVideoWithEncodingJob(const EncodingSettings& settings,
                                                    EncodingObserver& observer, std::stop_token stop);

private:
    void showFirstState();
    // Looking for frames, nothing to open yet; the title for a video or its smoothing.
    void showWorking(bool smoothing);
    void startJob(const EncodingSettings& settings);
    void stopWorking();
    // `noProgram`: what the window says when the desktop has no program to open it.
    void openWithDesktop(const std::filesystem::path& path, const std::string& noProgram);
    void showCannotOpen(const std::filesystem::path& path, const std::string& noProgram,
                        const std::string& why);

    const EncodingSettings settings_;
    ReelkilnView& view_;
    DocumentOpener& opener_;
    const VideoMaker makeVideo_;
    // Shared with the opener's late failures, which may come after this is gone (and are then dropped).
    std::shared_ptr<WindowThreadQueue> queue_;
    std::unique_ptr<EncodingObserver> observer_;
    std::function<void(int)> whenFinished_;
    std::jthread worker_;
    std::optional<EncodingOutcome> outcome_;  // written by the worker before it ends
    bool working_ = false;
    bool smoothing_ = false;  // the job under way, or the last one, smooths flicker
    int exitCode_ = 130;
    int progressMaximum_ = 1;
    std::filesystem::path video_;
    std::string missingSummary_;  // from the frame choice, e.g. "1 frame was missing (...)."
};

}  // namespace quintarn::reelkiln

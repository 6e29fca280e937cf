/*
 * Records a capture into a temporary file beside the capture file and renames it over that file
 * only once the recording finished. record() runs the whole capture within one call while
 * ModalPump keeps the window alive; proceed, abort and stop only set flags that the pump's
 * predicates read, each accepted only in certain states. record() returns state_ to Idle whether
 * run returns or throws.
 */
#include "capture/gst/Recorder.h"

#include "base/AtomicFileWriter.h"
#include "base/posix/UniqueFd.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace quintarn {
namespace {

// Passed to the recording's finish with a callback that yields once, so the window keeps running
// meanwhile.
constexpr auto kFinishTimeout = std::chrono::milliseconds(15000);

// Removes a file when it goes away, unless told to keep it.
class RemoveFileUnlessKept {
public:
    explicit RemoveFileUnlessKept(std::string path) : path_(std::move(path)) {}
    ~RemoveFileUnlessKept()
    {
        // Only a run that reached keep() leaves the file; every return or throw after the
        // temporary file was made unlinks it.
        if (!kept_) {
            ::unlink(path_.c_str());
        }
    }
    RemoveFileUnlessKept(const RemoveFileUnlessKept&) = delete;
    RemoveFileUnlessKept& operator=(const RemoveFileUnlessKept&) = delete;
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

}  // namespace

void Recorder::requireIdle(const char* what) const
{
    if (!idle()) {
        throw CaptureError(std::string("Cannot ") + what + " while a capture is running");
    }
}

void Recorder::record(DeviceSession& session, const RecordingPlan& plan, Wait wait)
{
    if (!idle()) {
        throw CaptureError("A capture is already running");
    }
    // state_ goes back to Idle however run ends, so a failed capture never blocks the next.
    try {
        run(session, plan, wait);
    } catch (...) {
        state_ = State::Idle;
        throw;
    }
    state_ = State::Idle;
}

void Recorder::proceed()
{
    // A proceed at any other time is dropped, not kept for a later wait.
    if (state_ == State::WaitingToProceed) {
        proceedRequested_ = true;
    }
}

void Recorder::abort()
{
    if (state_ == State::WaitingToProceed || state_ == State::Recording) {
        abortRequested_ = true;
    }
}

void Recorder::stop()
{
    // Accepted while waiting to proceed too, where awaitProceed treats it like an abort.
    if (state_ != State::Idle) {
        stopRequested_ = true;
    }
}

void Recorder::run(DeviceSession& session, const RecordingPlan& givenPlan, Wait wait)
{
    const std::filesystem::path folder = std::filesystem::path(captureFile_).parent_path();
    std::error_code folderError;
    // No error when the folder exists already; the error's value becomes the CaptureError's code.
    std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        throw CaptureError("Cannot write " + captureFile_ + ": " + folderError.message(),
                           folderError.value());
    }
    // The recording goes beside the capture file and replaces it only once it is complete, so an
    // aborted or failed capture never spoils the previous one.
    const std::string temporaryFile = AtomicFileWriter::temporaryNameBeside(captureFile_);
    {
        // O_EXCL fails when a file of that name exists; closing at the block's end leaves an empty
        // file holding the name.
        UniqueFd probe(::open(temporaryFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!probe) {
            AtomicFileWriter::throwCannotWrite(captureFile_, errno);
        }
    }
    // Made only after the open succeeded, so a failed open never unlinks a file.
    RemoveFileUnlessKept temporary(temporaryFile);

    RecordingPlan plan = givenPlan;
    plan.filePath = temporaryFile;
    // With ForProceed the gate starts closed, so pictures reach the file only after openGate.
    plan.startGated = wait == Wait::ForProceed;
    try {
        session.startRecording(plan);
    } catch (const CaptureError& error) {
        events_.OnError(CaptureErrorCode::kCaptureFailed, error.description());
        // The live picture comes back before the error is rethrown, with the capture-failed code
        // replacing the original.
        session.runLive();
        throw CaptureError("Cannot start the capture: " + error.description(),
                           CaptureErrorCode::kCaptureFailed);
    }

    // Requests left over from an earlier capture are cleared before anything waits.
    stopRequested_ = false;
    proceedRequested_ = false;
    abortRequested_ = false;
    if (wait == Wait::ForProceed) {
        // False means awaitProceed already ended the session; `temporary` removes the empty file.
        if (!awaitProceed(session)) {
            return;
        }
        session.pipeline()->recording()->openGate();
    }
    state_ = State::Recording;
    events_.OnStatus(CaptureStatusCode::kCaptureStarted, "Capturing " + session.format().describe() + " to " +
                                                             captureFile_ + "; click the picture to stop");
    // A pipeline failure ends the wait like a stop: finish then keeps what was recorded and
    // reports the failure.
    pump_.yieldUntil(
        [this, &session] { return stopRequested_ || abortRequested_ || session.pipeline()->failed(); });
    // Abort wins over a stop asked in the same round.
    if (abortRequested_) {
        endAborted(session, "Capture aborted; nothing was kept");
        return;
    }
    finish(session, temporaryFile);
    temporary.keep();
}

bool Recorder::awaitProceed(DeviceSession& session)
{
    state_ = State::WaitingToProceed;
    events_.OnStatus(CaptureStatusCode::kPrerollComplete, "Preroll complete: waiting to start the capture");
    events_.OnCaptureControl();
    // A stop counts as an abort here; only proceed without a failure returns true.
    pump_.yieldUntil([this, &session] {
        return proceedRequested_ || abortRequested_ || stopRequested_ || session.pipeline()->failed();
    });
    CapturePipeline& pipeline = *session.pipeline();
    if (proceedRequested_ && !pipeline.failed()) {
        return true;
    }
    const std::string failure = pipeline.failed() ? pipeline.failureMessage() : std::string();
    endAborted(session, "Capture aborted; nothing was recorded");
    // A user's abort or stop returns false without an error.
    if (!failure.empty()) {
        throw CaptureError("The capture failed: " + failure, CaptureErrorCode::kCaptureFailed);
    }
    return false;
}

void Recorder::finish(DeviceSession& session, const std::string& temporaryFile)
{
    state_ = State::Finishing;
    CapturePipeline& pipeline = *session.pipeline();
    const bool finished = pipeline.recording()->finish(kFinishTimeout, [this] { pump_.yieldOnce(); });
    lastStatistics_ = pipeline.recording()->statistics();
    const std::string failure = pipeline.failed() ? pipeline.failureMessage() : std::string();
    session.release();  // stops the pipeline, which closes the file
    // Renamed only after release closed the file; the temporary file lies beside the capture file,
    // so rename replaces it in one step.
    if (finished && ::rename(temporaryFile.c_str(), captureFile_.c_str()) != 0) {
        const int errorNumber = errno;
        session.runLive();
        AtomicFileWriter::throwCannotWrite(captureFile_, errorNumber);
    }
    session.runLive();
    events_.OnStatus(CaptureStatusCode::kCaptureEnded,
                     finished ? "Captured " + std::to_string(lastStatistics_.framesWritten) + " frames to " +
                                    captureFile_
                              : std::string("The capture could not be finished; nothing was kept"));
    // A failure is reported even when the file was finished and kept.
    if (!failure.empty()) {
        throw CaptureError("The capture ended early: " + failure +
                               (finished ? "; the video up to that moment was kept" : "; nothing was kept"),
                           CaptureErrorCode::kCaptureFailed);
    }
    if (!finished) {
        throw CaptureError("The capture file " + captureFile_ + " could not be finished",
                           CaptureErrorCode::kCaptureFailed);
    }
}

void Recorder::endAborted(DeviceSession& session, const std::string& status)
{
    session.release();
    session.runLive();
    events_.OnStatus(CaptureStatusCode::kCaptureAborted, status);
}

void Recorder::copyCaptureFileTo(const std::string& path) const
{
    UniqueFd source(::open(captureFile_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source) {
        const int errorNumber = errno;
        // ENOENT means no capture was kept yet, and gets its own message.
        if (errorNumber == ENOENT) {
            throw CaptureError("There is no captured video to save yet: capture a video first", ENOENT);
        }
        throw CaptureError("Cannot read " + captureFile_ + ": " + std::system_category().message(errorNumber),
                           errorNumber);
    }
    AtomicFileWriter copy(path);
    copy.copyFrom(source.get(), captureFile_);
    copy.commit();
}

}  // namespace quintarn

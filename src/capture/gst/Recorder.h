#pragma once

#include "capture/CaptureEvents.h"
#include "capture/gst/DeviceSession.h"
#include "capture/gst/ModalPump.h"
#include "capture/gst/PipelinePlan.h"

#include <string>

namespace quintarn {

// Captures of the connected device into the capture file: the capture's states (waiting for the
// go-ahead after the preroll, recording, finishing), the temporary file beside the capture file
// that replaces it only once complete, and the statistics of the last capture. A capture runs
// inside the call that starts it, with the ModalPump keeping the window alive; Proceed, Abort
// and Stop arrive from inside that pump.
class Recorder {
public:
    enum class Wait { ForProceed, No };

    Recorder(ModalPump& pump, CaptureEvents& events) : pump_(pump), events_(events) {}

    void setCaptureFile(std::string path) { captureFile_ = std::move(path); }
    const std::string& captureFile() const { return captureFile_; }
    bool idle() const { return state_ == State::Idle; }
    // Throws CaptureError "Cannot <what> while a capture is running" unless idle.
    void requireIdle(const char* what) const;

    // Records until Stop (keeps the video), Abort (keeps nothing) or a failure of the device
    // (keeps what was recorded). With Wait::ForProceed nothing is recorded until ProceedCapture;
    // OnCaptureControl asks for it. The live picture runs again afterwards. Throws CaptureError
    // when the capture cannot start or finish.
    void record(DeviceSession& session, const RecordingPlan& plan, Wait wait);
    void proceed();
    void abort();
    void stop();

    RecordingStatistics lastStatistics() const { return lastStatistics_; }
    // Copies the capture file to `path`, replacing it only once the copy is complete.
    void copyCaptureFileTo(const std::string& path) const;

private:
    enum class State { Idle, WaitingToProceed, Recording, Finishing };

    void run(DeviceSession& session, const RecordingPlan& plan, Wait wait);
    // Waits for the go-ahead; false when the capture ended there (aborted, stopped or failed).
    bool awaitProceed(DeviceSession& session);
    void finish(DeviceSession& session, const std::string& temporaryFile);
    void endAborted(DeviceSession& session, const std::string& status);

    ModalPump& pump_;
    CaptureEvents& events_;
    std::string captureFile_;
    State state_ = State::Idle;
    bool stopRequested_ = false;
    bool proceedRequested_ = false;
    bool abortRequested_ = false;
    RecordingStatistics lastStatistics_;
};

}  // namespace quintarn

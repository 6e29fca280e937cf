#pragma once

#include "capture/FrameSaver.h"
#include "engine/FrameLossReport.h"
#include "engine/LostFrameLog.h"
#include "engine/RunRecordKeeper.h"
#include "engine/RunStateCells.h"
#include "platform/FolderWriteCheck.h"
#include "platform/MessageBoxPort.h"
#include "platform/Timer.h"
#include "platform/TimerFacility.h"
#include "services/ShellExecutor.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quintarn {

// The time-lapse engine: the interval selector, Start and Stop, the sixty timers of the minute
// chain and the frame sequencer. It keeps no state besides the captions and the timers.
class TimeLapseEngine {
public:
    static constexpr int kTimerCount = 60;

    TimeLapseEngine(RunStateCells cells, TimerFacility& timers, FrameSaver& ezVidCap1,
                    MessageBoxPort& messages, ShellExecutor& launcher, std::filesystem::path programFolder,
                    const FolderWriteCheck& folderCheck);
    ~TimeLapseEngine();
    TimeLapseEngine(const TimeLapseEngine&) = delete;
    TimeLapseEngine& operator=(const TimeLapseEngine&) = delete;

    // Where lost frames are named; not owned, may be null.
    void setFrameLossReport(FrameLossReport* report) { lossReport_ = report; }
    // Where each run is recorded frame by frame for the companion; not owned, may be null.
    void setRunRecord(RunRecordKeeper* record) { runRecord_ = record; }

    void Command1_Click();  // Start
    void Command2_Click();  // Stop
    void Command3_Click();  // Increase interval
    void Command4_Click();  // Decrease interval
    void TakeNextFrame();

    // The tick handlers of the sixty timers: Timer_Timer(n) is TimerN's, as a control array would
    // have it. Timer1 is the base timer; Timer5, Timer10, Timer30 and Timer60 are the stop timers
    // of the minute chain; the others hand on to the next one.
    void Timer_Timer(int number);
    void Timer1_Timer();
    void Timer60_Timer();

    // Switches off Timer1..Timer60 in ascending order (start-up, Stop, end of a run).
    void disableAllTimers();

    // Timer1..Timer60, numbered from 1.
    Timer& timer(int number);

    // Full path of frame `number`'s file as UTF-8 text, joined with the system's separator:
    // <program folder>/Images/TimeLapse_NNN.BMP, on Windows <program folder>\Images\TimeLapse_NNN.BMP.
    std::string frameFileName(int number) const;

    // When no frame can be saved into the program folder's Images folder (a folder the user may
    // not write to, or the program started from inside a .zip without it), says so in a box with
    // what to do, and returns true. The window asks it as it opens; a run asks it at its first
    // failed frame and says it once in that run, the lost frames after it are only named.
    bool tellIfFramesCannotBeSaved();
    // The box's words, for the Images folder `images` and the system's reason.
    static std::string framesCannotBeSavedText(const std::string& images, const std::string& why);

private:
    void chainTimerTick(int number);
    // Timer5, Timer10 or Timer30, standing for the interval index stopIndex.
    void stopTimerTick(int number, int stopIndex);
    struct LostFrame {
        int number;
        std::string description;
        FrameLossCause cause;
    };
    // Saves the frame that the counter names, hands the chain back to Timer1 unless that frame
    // ended the run, and only then reports a failed save (whose box may stay open for long).
    void saveFrameAndHandBack(int number);
    // The sequencer's step without its box: saves the frame that the counter names and moves the
    // counter on (or ends the run after frame 250); the frame, if its save failed.
    std::optional<LostFrame> saveNextFrame();
    // Saves frame `number` and records the outcome; the failure, if it failed.
    std::optional<LostFrame> saveFrame(int number);
    // Names the lost frame, then shows the failure box (unless one is open).
    void reportFailure(int number, const std::string& description);
    void startCompanion();
    std::optional<std::int16_t> intervalIndexAsNumber() const;

    RunStateCells cells_;
    TimerFacility& timerFacility_;
    FrameSaver& ezVidCap1_;
    MessageBoxPort& messages_;
    ShellExecutor& launcher_;
    std::filesystem::path programFolder_;
    const FolderWriteCheck& folderCheck_;
    std::array<std::unique_ptr<Timer>, kTimerCount> timers_;
    // Whether a failure box is open (the run state stays in the captions): a save that fails
    // while one is open, inside a nested event or a tick delivered during the box, is counted
    // as lost without a second box, so boxes never pile up one inside the other.
    bool failureBoxOpen_ = false;
    // Whether this run (or the opening window, before the first run) has said that the frames
    // cannot be saved where they go.
    bool cannotSaveTold_ = false;
    FrameLossReport* lossReport_ = nullptr;
    RunRecordKeeper* runRecord_ = nullptr;
    LostFrameLog lostFrames_;
};

}  // namespace quintarn

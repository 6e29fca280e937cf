#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "capture/CaptureControl.h"
#include "engine/RunStateCells.h"
#include "platform/MessageBoxPort.h"
#include "platform/Timer.h"
#include "platform/TimerFacility.h"
#include "services/ProgramLauncher.h"

namespace quintarn {

inline constexpr const char* kApplicationTitle = "Quintarn (250 Edition)";

// The time-lapse engine: the interval selector, Start and Stop, the sixty timers of the minute
// chain and the frame sequencer. It keeps no state besides the captions and the timers.
// (Interface fixed for the window; the engine's own issue fills in the behaviour.)
class TimeLapseEngine {
public:
    static constexpr int kTimerCount = 60;

    TimeLapseEngine(RunStateCells cells, TimerFacility& timers, CaptureControl& ezVidCap1,
                    MessageBoxPort& messages, ProgramLauncher& launcher, std::filesystem::path programFolder);
    ~TimeLapseEngine();
    TimeLapseEngine(const TimeLapseEngine&) = delete;
    TimeLapseEngine& operator=(const TimeLapseEngine&) = delete;

    void Command1_Click();  // Start
    void Command2_Click();  // Stop
    void Command3_Click();  // Increase interval
    void Command4_Click();  // Decrease interval
    void TakeNextFrame();

    // Switches off Timer1..Timer60 in ascending order (start-up, Stop, end of a run).
    void disableAllTimers();

    // Timer1..Timer60, numbered from 1.
    Timer& timer(int number);

    // Full path of frame `number`'s file: <program folder>/Images/TimeLapse_NNN.BMP.
    std::string frameFileName(int number) const;

private:
    // Filled in by the engine's implementation.
    RunStateCells cells_;
    TimerFacility& timerFacility_;
    CaptureControl& ezVidCap1_;
    MessageBoxPort& messages_;
    ProgramLauncher& launcher_;
    std::filesystem::path programFolder_;
    std::array<std::unique_ptr<Timer>, kTimerCount> timers_;
};

}  // namespace quintarn

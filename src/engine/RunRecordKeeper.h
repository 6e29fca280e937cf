#pragma once

#include "base/RunRecord.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quintarn {

// Keeps the record of the run going on (base/RunRecord.h) and stores it whole, crash-safely
// (written beside, then renamed over), after each change: so the record on disk always holds
// every frame up to the latest, also when the program is killed the moment after.
//
// A record that cannot be stored (the Images folder gone, the disk full) does not stop the run:
// the next change tries again with the whole record. At the start of a run an older run's record
// that cannot be replaced is removed, so that it is never taken for this run's.
class RunRecordKeeper {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    RunRecordKeeper(std::filesystem::path recordFile, WallClock wallClock);

    // <program folder>/Images/TimeLapse_Run.txt, where the companion looks for it.
    static std::filesystem::path recordFileIn(const std::filesystem::path& programFolder);

    void runStarted();
    void frameSaved(int number);
    void frameLost(int number, FrameLossCause cause, const std::string& detail);
    // Ends the run going on; nothing when none is.
    void runEnded(RunRecord::Ending how);

    bool running() const { return running_; }
    const RunRecord& record() const { return record_; }
    // Why the latest store failed; nothing when it succeeded.
    const std::optional<std::string>& storeFailure() const { return storeFailure_; }

private:
    RunRecord::Time now() const;
    void addFrame(RunRecord::Frame frame);
    bool store();

    std::filesystem::path recordFile_;
    WallClock wallClock_;
    RunRecord record_;
    bool running_ = false;
    std::optional<std::string> storeFailure_;
};

}  // namespace quintarn

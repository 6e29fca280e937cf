#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quintarn::testing {

// What the probe program (quintarn_process_probe.exe, built beside the tests) found about itself.
struct ProcessProbeReport {
    std::string programFolder;  // as programFolderOfThisProcess() gives it
    std::string workingFolder;
    std::optional<int> showWindow;       // the show command it was started with, if any
    std::string commandLine;             // as the process received it
    std::vector<std::string> arguments;  // the command line split by Windows' rules, the program first
    bool consoleWindow = false;          // it had a console with a window on the desktop
};

// Runs the probe program and reads what it reports. Probes started from this process (directly,
// through the shell, or by a program this process starts) write into the report file given last.
class ProcessProbe {
public:
    // The probe beside the running test program: a windowed program.
    static std::filesystem::path program();
    // The same probe built as a console program, as Reelkiln.exe is.
    static std::filesystem::path consoleProgram();
    // Probes started from now on report into `report`.
    static void reportInto(const std::filesystem::path& report);
    // Starts `program` (a copy of the probe) by its path, with no arguments, and waits for it to end.
    static void runToEnd(const std::filesystem::path& program);
    // The report once it is there, waiting at most `cap` for it; none when it did not come.
    static std::optional<ProcessProbeReport> waitForReport(const std::filesystem::path& report,
                                                           std::chrono::milliseconds cap);
};

// How many processes this process and its descendants have started since it was made: every test
// process is put into a job object, whose count of processes includes each new one at once.
class StartedProcessCount {
public:
    StartedProcessCount();
    unsigned startedSince() const;

private:
    unsigned baseline_;
};

}  // namespace quintarn::testing

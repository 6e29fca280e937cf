/*
 * Finds the probe programs beside the test program, points probes at a report file through an
 * environment variable, starts a program and waits for it, and reads the report back by polling.
 * Started programs inherit the variable, so reportInto must come before the start. Counting puts
 * this test process into a job object on first use; processes it starts afterwards join the same
 * job, and the job's running total gives the count.
 */
#include "support/win32/ProcessProbe.h"

#include "base/PathText.h"
#include "base/ProgramFolder.h"
#include "base/win32/UniqueHandle.h"

#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <windows.h>

namespace quintarn::testing {

namespace {

[[noreturn]] void throwLastError(const std::string& what)
{
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

// A line without '=' becomes a key with an empty value; unknown keys are skipped, and each
// "argument" line is appended in order.
ProcessProbeReport parseReport(const std::filesystem::path& report)
{
    ProcessProbeReport parsed;
    std::ifstream in(report, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        if (key == "programFolder") {
            parsed.programFolder = value;
        } else if (key == "workingFolder") {
            parsed.workingFolder = value;
        } else if (key == "consoleWindow") {
            parsed.consoleWindow = value == "yes";
        } else if (key == "showWindow") {
            // std::stoi throws on text that is not a number, so a malformed showWindow line makes
            // the whole read throw.
            parsed.showWindow = value == "none" ? std::nullopt : std::optional<int>(std::stoi(value));
        } else if (key == "commandLine") {
            parsed.commandLine = value;
        } else if (key == "argument") {
            parsed.arguments.push_back(value);
        }
    }
    return parsed;
}

// The job that holds this test process, so that the processes it starts can be counted.
HANDLE processJob()
{
    // Made once, on the first call; if making it throws, the next call tries again, as a throwing
    // static initialiser does.
    static const UniqueHandle job = [] {
        UniqueHandle made(::CreateJobObjectW(nullptr, nullptr));
        if (!made || !::AssignProcessToJobObject(made.get(), ::GetCurrentProcess())) {
            throwLastError("Cannot put the test process into a job object");
        }
        return made;
    }();
    return job.get();
}

unsigned processesInJob()
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
    if (!::QueryInformationJobObject(processJob(), JobObjectBasicAccountingInformation, &accounting,
                                     sizeof accounting, nullptr)) {
        throwLastError("Cannot count the job's processes");
    }
    // TotalProcesses counts every process that has ever been in the job, ended ones included, so
    // this value never goes down.
    return accounting.TotalProcesses;
}

std::filesystem::path testProgramFolder()
{
    std::error_code error;
    const auto folder = programFolderOfThisProcess(error);
    if (error) {
        throw std::system_error(error, "Cannot find the test program's folder");
    }
    return folder;
}

}  // namespace

std::filesystem::path ProcessProbe::program()
{
    return testProgramFolder() / L"quintarn_process_probe.exe";
}

std::filesystem::path ProcessProbe::consoleProgram()
{
    return testProgramFolder() / L"quintarn_console_process_probe.exe";
}

void ProcessProbe::reportInto(const std::filesystem::path& report)
{
    if (!::SetEnvironmentVariableW(L"QUINTARN_PROBE_REPORT", report.c_str())) {
        throwLastError("Cannot set QUINTARN_PROBE_REPORT");
    }
}

void ProcessProbe::runToEnd(const std::filesystem::path& program)
{
    std::wstring commandLine = L"\"" + program.native() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &started)) {
        throwLastError("Cannot start " + utf8FromPath(program));
    }
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    // A timeout or a failed wait throws; both handles are closed on every way out, including this
    // throw.
    if (::WaitForSingleObject(process.get(), 30'000) != WAIT_OBJECT_0) {
        throw std::runtime_error(utf8FromPath(program) + " did not end within 30 s");
    }
}

std::optional<ProcessProbeReport> ProcessProbe::waitForReport(const std::filesystem::path& report,
                                                              std::chrono::milliseconds cap)
{
    const auto deadline = std::chrono::steady_clock::now() + cap;
    std::error_code ignored;
    // An error while checking counts as not there yet. The probe writes a partial file and renames
    // it, so a report that exists is already complete.
    while (!std::filesystem::exists(report, ignored)) {
        // Checked only after the existence test, so a report that is already there is read even
        // with a zero cap.
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        // The probe runs in a process of its own; there is no event of ours to wait on.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return parseReport(report);
}

StartedProcessCount::StartedProcessCount() : baseline_(processesInJob()) {}

unsigned StartedProcessCount::startedSince() const
{
    // For example, a baseline of 1 (this process alone) and a total of 3 after starting two probes
    // gives 2.
    return processesInJob() - baseline_;
}

}  // namespace quintarn::testing

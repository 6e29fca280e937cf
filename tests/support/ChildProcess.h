#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quintarn::testing {

// A program started by a test with an argument list, its standard output and error captured.
class ChildProcess {
public:
    // Starts `program` with `arguments` and our environment, with `environment`'s entries
    // ("NAME=value") in place of ours of the same name.
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads its output until standard error contains `text`; false if it ends or the time runs out first.
    bool waitForError(const std::string& text, std::chrono::milliseconds timeout);
    void sendSignal(int signal);
    // Reads the rest of its output and waits for it to end; returns its exit code, or 128 + the
    // signal that ended it. Kills it when the time runs out.
    int wait(std::chrono::milliseconds timeout);

    const std::string& output() const { return output_; }
    const std::string& error() const { return error_; }

private:
    // Reads whatever is there within `timeout`; false when both pipes are closed.
    bool pump(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int outputPipe_ = -1;
    int errorPipe_ = -1;
    std::string output_;
    std::string error_;
    bool ended_ = false;
    int exitCode_ = -1;
};

}  // namespace quintarn::testing

/*
 * Starts programs with posix_spawn and collects their standard output through a pipe, and polls
 * for files written by other processes.
 */
#include "support/ProgramRun.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quintarn::testing {

ProgramOutput runProgram(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment)
{
    std::vector<char*> arguments;
    for (const auto& argument : argv) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    // The strings stay in entries until spawn returns, so the pointers in envp remain valid; the
    // map hands them over in name order.
    std::vector<std::string> entries;
    for (const auto& [name, value] : environment) {
        entries.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (auto& entry : entries) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of the child; the dup2 onto standard output gives it a
    // descriptor without that flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must name the program's file.
    const int spawnError = posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must close, or read never sees end of file.
    close(pipeEnds[1]);
    ProgramOutput output;
    if (spawnError != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    char buffer[4096];
    ssize_t received = 0;
    // Interrupted reads are retried; any other error ends the output early.
    while ((received = read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received < 0) {
            break;
        }
        output.standardOutput.append(buffer, static_cast<std::size_t>(received));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    output.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

bool waitForFile(const std::filesystem::path& path, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Existence is checked before the deadline, so a file that appears during the last interval
    // still counts.
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace quintarn::testing

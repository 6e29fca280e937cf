/*
 * Starts a test's program with posix_spawn, sends its standard output and error through two
 * close-on-exec pipes, and collects what it writes. The constructor builds argv with the program
 * path first, and an environment merged from ours and the given entries. pump is the only reader:
 * it polls both pipes and appends to output_ and error_ until each reaches end of file.
 * waitForError and wait both drive pump against a steady-clock deadline. wait then reaps the child
 * and sets ended_, so the destructor kills and reaps only a child that was never waited for.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quintarn::testing {

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment)
{
    int outputEnds[2];
    int errorEnds[2];
    // O_CLOEXEC keeps every pipe end out of the child except where the file actions below copy the
    // write ends onto descriptors 1 and 2; dup2 clears the flag on the copy.
    if (::pipe2(outputEnds, O_CLOEXEC) != 0 || ::pipe2(errorEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make pipes");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorEnds[1], STDERR_FILENO);

    // argv and envp hold pointers into argumentStrings and environmentStrings, so both vectors
    // must stay alive and unchanged until posix_spawn returns.
    std::vector<std::string> argumentStrings{program.string()};
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentStrings) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // Ours, less the names that `environment` sets anew.
    std::vector<std::string> environmentStrings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        // The name keeps its '=', so "HOME=/x" gives "HOME=", and an added "HOMEDIR=..." does not
        // replace it. An entry of ours is dropped when any added entry starts with that prefix.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& added : environment) {
            replaced = replaced || added.starts_with(name);
        }
        if (!replaced) {
            environmentStrings.push_back(text);
        }
    }
    environmentStrings.insert(environmentStrings.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : environmentStrings) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    // The parent closes its write ends whether or not the spawn worked. As long as the parent
    // holds them, reads would never see end of file after the child exits.
    const int result = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outputEnds[1]);
    ::close(errorEnds[1]);
    outputPipe_ = outputEnds[0];
    errorPipe_ = errorEnds[0];
    if (result != 0) {
        throw std::runtime_error("cannot start " + program.string());
    }
}

ChildProcess::~ChildProcess()
{
    if (!ended_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (outputPipe_ >= 0) {
        ::close(outputPipe_);
    }
    if (errorPipe_ >= 0) {
        ::close(errorPipe_);
    }
}

bool ChildProcess::pump(std::chrono::milliseconds timeout)
{
    // poll skips entries whose descriptor is negative, so a pipe already closed is simply not
    // watched.
    pollfd pipes[2] = {{outputPipe_, POLLIN, 0}, {errorPipe_, POLLIN, 0}};
    if (outputPipe_ < 0 && errorPipe_ < 0) {
        return false;
    }
    // A timeout or a poll error returns true with nothing read; the caller's deadline decides
    // whether to go on.
    if (::poll(pipes, 2, static_cast<int>(timeout.count())) <= 0) {
        return true;
    }
    int* descriptors[2] = {&outputPipe_, &errorPipe_};
    std::string* texts[2] = {&output_, &error_};
    for (int i = 0; i < 2; ++i) {
        // POLLHUP is taken too. The read that then returns 0 at end of file, or fails, closes that
        // pipe and sets it to -1, which is how pump learns both pipes are done.
        if (pipes[i].fd >= 0 && (pipes[i].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[4096];
            const ssize_t got = ::read(pipes[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                ::close(*descriptors[i]);
                *descriptors[i] = -1;
            }
        }
    }
    return true;
}

bool ChildProcess::waitForError(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (error_.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // left is recomputed every round, so the total wait stays within timeout however many
        // chunks arrive.
        if (left.count() <= 0 || !pump(left)) {
            return false;
        }
    }
    return true;
}

void ChildProcess::sendSignal(int signal)
{
    ::kill(pid_, signal);
}

int ChildProcess::wait(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Reads until the deadline passes or both pipes have reached end of file.
    while (std::chrono::steady_clock::now() < deadline &&
           pump(std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                      std::chrono::steady_clock::now()))) {
    }
    // A pipe still open at the deadline means the child has not finished. SIGKILL makes the
    // waitpid below return instead of blocking.
    if (outputPipe_ >= 0 || errorPipe_ >= 0) {
        ::kill(pid_, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ended_ = true;
    // For example, a child ended by SIGKILL (9) gives 137, and one that exits with 3 gives 3.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitCode_;
}

}  // namespace quintarn::testing

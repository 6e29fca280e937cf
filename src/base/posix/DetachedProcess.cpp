#include "base/posix/DetachedProcess.h"

#include "base/posix/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quintarn {

namespace {

// The file to execute for `name`: the name itself when it holds a slash, else the first
// executable file of that name in PATH (an empty entry being the current folder). Looked up
// before fork, as the child may not allocate; exec then gets the path, so that a file the kernel
// cannot run is never handed to a shell the way execvp would.
std::optional<std::string> programPath(const std::string& name)
{
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* searchPath = std::getenv("PATH");
    const std::string folders = searchPath != nullptr ? searchPath : "/usr/local/bin:/usr/bin:/bin";
    std::size_t begin = 0;
    while (begin <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', begin), folders.size());
        const std::string folder = folders.substr(begin, end - begin);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (DetachedProcess::isProgramFile(candidate)) {
            return candidate;
        }
        begin = end + 1;
    }
    return std::nullopt;
}

// In the forked child: tells the parent why the program could not be started, and ends. Only
// async-signal-safe calls from here on, as the parent may run other threads.
[[noreturn]] void reportChildFailure(int errorPipe, int error)
{
    [[maybe_unused]] const ssize_t written = ::write(errorPipe, &error, sizeof error);
    ::_exit(127);
}

}  // namespace

bool DetachedProcess::isProgramFile(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

void DetachedProcess::restoreDefaultSignals()
{
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        ::sigaction(signalNumber, &byDefault, nullptr);
    }
}

std::error_code DetachedProcess::start(const std::vector<std::string>& arguments,
                                       const std::string& workingFolder)
{
    if (arguments.empty() || arguments.front().empty()) {
        return {EINVAL, std::system_category()};
    }
    // Everything the child needs is prepared before fork: it may not allocate.
    const auto program = programPath(arguments.front());
    if (!program) {
        return {ENOENT, std::system_category()};
    }
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const char* folder = workingFolder.empty() ? nullptr : workingFolder.c_str();
    const long openMax = std::clamp(::sysconf(_SC_OPEN_MAX), 256L, 65536L);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return {errno, std::system_category()};
    }
    UniqueFd readEnd(pipeEnds[0]);
    UniqueFd writeEnd(pipeEnds[1]);
    const UniqueFd devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));

    const pid_t intermediate = ::fork();
    if (intermediate < 0) {
        return {errno, std::system_category()};
    }
    if (intermediate == 0) {
        if (::setsid() < 0) {
            reportChildFailure(writeEnd.get(), errno);
        }
        // Handed to init through a second fork.
        const pid_t child = ::fork();
        if (child < 0) {
            reportChildFailure(writeEnd.get(), errno);
        }
        if (child > 0) {
            ::_exit(0);
        }
        restoreDefaultSignals();
        if (folder != nullptr && ::chdir(folder) != 0) {
            reportChildFailure(writeEnd.get(), errno);
        }
        if (devNull) {
            ::dup2(devNull.get(), STDIN_FILENO);
        }
        // None of our descriptors (devices, sockets, the error pipe itself) reaches the program.
        if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            for (int fd = 3; fd < openMax; ++fd) {
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            }
        }
        ::execv(program->c_str(), argv.data());
        reportChildFailure(writeEnd.get(), errno);
    }

    writeEnd.reset();
    // The pipe closes when exec succeeds (close-on-exec) or when the child ends after a failure.
    int childError = 0;
    ssize_t received = 0;
    do {
        received = ::read(readEnd.get(), &childError, sizeof childError);
    } while (received < 0 && errno == EINTR);
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    if (received == sizeof childError) {
        return {childError, std::system_category()};
    }
    if (received != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {ECHILD, std::system_category()};
    }
    return {};
}

}  // namespace quintarn

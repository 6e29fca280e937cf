#include "reelkiln/XdgDesktopOpener.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quintarn::reelkiln {

namespace {

// Owns the file actions of a spawn.
class SpawnFileActions {
public:
    SpawnFileActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// Owns the attributes of a spawn.
class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

int spawn(const std::vector<std::string>& arguments, pid_t& child)
{
    SpawnAttributes attributes;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(attributes.get(), &none);
    posix_spawnattr_setsigdefault(attributes.get(), &defaults);
    posix_spawnattr_setflags(attributes.get(),
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    // Nothing to read, and its output (what it tried, which programs it did not find) goes nowhere.
    SpawnFileActions files;
    posix_spawn_file_actions_addopen(files.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(files.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(files.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return posix_spawnp(&child, argv[0], files.get(), attributes.get(), argv.data(), environ);
}

}  // namespace

std::string XdgDesktopOpener::describeEnd(int waitStatus)
{
    if (WIFEXITED(waitStatus)) {
        const int status = WEXITSTATUS(waitStatus);
        if (status == 0) {
            return {};
        }
        if (status == kNoProgramStatus) {
            return "the desktop's opener found no program for it";
        }
        return "the desktop's opener ended with status " + std::to_string(status);
    }
    if (WIFSIGNALED(waitStatus)) {
        return std::string("the desktop's opener was ended by signal ") +
               std::to_string(WTERMSIG(waitStatus));
    }
    return {};
}

std::string XdgDesktopOpener::open(const std::filesystem::path& path, WhenFailed whenFailed)
{
    // Absolute: a relative name starting with "-" would read as an option of the opener.
    const std::string target = std::filesystem::absolute(path).string();
    const std::vector<std::vector<std::string>> openers = {{"xdg-open", target}, {"gio", "open", target}};
    int error = 0;
    for (const auto& arguments : openers) {
        pid_t child = 0;
        error = spawn(arguments, child);
        if (error == 0) {
            // The opener is not waited for: it may run as long as the program it starts. This
            // thread collects its exit status, so that no finished process lingers, and tells
            // when it did not open the file.
            std::thread([child, whenFailed = std::move(whenFailed)] {
                int status = 0;
                while (::waitpid(child, &status, 0) < 0) {
                    if (errno != EINTR) {
                        return;
                    }
                }
                const std::string why = describeEnd(status);
                if (!why.empty() && whenFailed) {
                    whenFailed(why);
                }
            }).detach();
            return {};
        }
        if (error != ENOENT) {
            break;
        }
    }
    return std::string("cannot start the desktop's opener (xdg-open): ") + std::strerror(error);
}

}  // namespace quintarn::reelkiln

#include "reelkiln/XdgDesktopOpener.h"

#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace quintarn::reelkiln {

namespace {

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

    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return posix_spawnp(&child, argv[0], nullptr, attributes.get(), argv.data(), environ);
}

}  // namespace

std::string XdgDesktopOpener::open(const std::filesystem::path& path)
{
    // Absolute: a relative name starting with "-" would read as an option of the opener.
    const std::string target = std::filesystem::absolute(path).string();
    const std::vector<std::vector<std::string>> openers = {{"xdg-open", target}, {"gio", "open", target}};
    int error = 0;
    for (const auto& arguments : openers) {
        pid_t child = 0;
        error = spawn(arguments, child);
        if (error == 0) {
            // The opener is not waited for; this thread only collects its exit status, so that
            // no finished process lingers.
            std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
            return {};
        }
        if (error != ENOENT) {
            break;
        }
    }
    return std::string("cannot start the desktop's opener (xdg-open): ") + std::strerror(error);
}

}  // namespace quintarn::reelkiln

#include "reelkiln/posix/XdgDesktopOpener.h"

#include "base/posix/DetachedProcess.h"

#include <cerrno>
#include <sys/wait.h>
#include <vector>

namespace quintarn::reelkiln {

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
    std::error_code error;
    for (const auto& arguments : openers) {
        // The opener is not waited for here: it may run as long as the program it starts. Its
        // exit status, collected beside us, tells when it did not open the file.
        error = DetachedProcess::startWatched(arguments, [whenFailed](int status) {
            const std::string why = describeEnd(status);
            if (!why.empty() && whenFailed) {
                whenFailed(why);
            }
        });
        if (!error) {
            return {};
        }
        if (error.value() != ENOENT) {
            break;
        }
    }
    return "cannot start the desktop's opener (xdg-open): " + error.message();
}

}  // namespace quintarn::reelkiln

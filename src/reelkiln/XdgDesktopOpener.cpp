#include "reelkiln/XdgDesktopOpener.h"

#include "base/posix/DetachedProcess.h"

#include <cerrno>
#include <vector>

namespace quintarn::reelkiln {

std::string XdgDesktopOpener::open(const std::filesystem::path& path)
{
    // Absolute: a relative name starting with "-" would read as an option of the opener.
    const std::string target = std::filesystem::absolute(path).string();
    const std::vector<std::vector<std::string>> openers = {{"xdg-open", target}, {"gio", "open", target}};
    std::error_code error;
    for (const auto& arguments : openers) {
        error = DetachedProcess::start(arguments);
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

/*
 * Removes from one folder the files that pass three tests in turn: the caller's name check, being
 * a regular file itself, and a modification time before the cut-off. Removal itself goes through
 * detail::removeUnlessHeld.
 */
#include "base/StaleTemporaries.h"

#include "base/PathText.h"
#include "base/RegularFileTime.h"

#include <system_error>

namespace quintarn {

std::vector<std::string> removeStaleTemporaries(const std::filesystem::path& folder,
                                                const std::function<bool(std::string_view)>& isOwnTemporary,
                                                std::chrono::nanoseconds writtenBefore)
{
    std::vector<std::string> removed;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // An error opening the folder or advancing to the next entry ends the scan, returning the
    // names removed so far.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        const std::string name = utf8FromPath(path.filename());
        if (!isOwnTemporary(name)) {
            continue;
        }
        std::error_code statusError;
        // symlink_status does not follow links, so a link is skipped even if it leads to a regular
        // file; a status error also skips the entry.
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, statusError))) {
            continue;
        }
        const auto written = regularFileModificationTime(path);
        if (!written || *written >= writtenBefore) {
            continue;
        }
        if (detail::removeUnlessHeld(path)) {
            removed.push_back(name);
        }
    }
    return removed;
}

}  // namespace quintarn

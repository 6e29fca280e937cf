#pragma once

#include <functional>
#include <string>

namespace quintarn {

enum class ShellOpenResult {
    Started,        // a process was started (not waited for)
    NoAssociation,  // the file exists but no program opens its type
    Failed,         // missing file, no permission, nothing could be started
};

// What the desktop answered when asked to open a document.
struct DocumentOpening {
    ShellOpenResult result = ShellOpenResult::Failed;
    // Why it was not opened, in the desktop's words, for a log; empty when it started.
    std::string why;
};

// The desktop's default application for each kind of file, as a double click in a file manager
// uses it: for the time-lapse program's documents, and for Reelkiln's video and its folder.
class DocumentOpener {
public:
    // Told, on a thread of the opener's, that the application it started for a document did not
    // open it after all (it ended in failure); `why` is for a log.
    using WhenNotOpened = std::function<void(const std::string& why)>;

    virtual ~DocumentOpener() = default;

    // Opens `file` (UTF-8; a document or a folder) with the desktop's default application for its
    // type, without waiting for the application: the file reaches it whole, never through a
    // command interpreter. A failure found after the start goes to `whenNotOpened` when it is set,
    // at most once, perhaps after this object is gone.
    virtual DocumentOpening openDocument(const std::string& file, WhenNotOpened whenNotOpened) = 0;
};

}  // namespace quintarn

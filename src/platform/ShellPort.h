#pragma once

#include <string>

namespace quintarn {

// What the desktop does with a file it is asked to open, the way a double click would.
struct ShellRequest {
    std::string verb;       // "Open"
    std::string file;       // full path of the program or document
    std::string parameters; // may be empty; never parsed by a shell
    std::string directory;  // working directory, may be empty (inherit ours)
    int showCommand = 1;    // 1: normal window
};

enum class ShellOpenResult {
    Started,        // a process was started (not waited for)
    NoAssociation,  // the file exists but no program opens its type
    Failed,         // missing file, no permission, nothing could be started
};

class ShellPort {
public:
    virtual ~ShellPort() = default;
    virtual ShellOpenResult open(const ShellRequest& request) = 0;
    // Offers the desktop's application chooser for the file. False when none could be started.
    virtual bool offerOpenWith(const std::string& file) = 0;
};

}  // namespace quintarn

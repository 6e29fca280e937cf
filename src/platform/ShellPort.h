#pragma once

#include "services/ShellRequest.h"

#include <string>

namespace quintarn {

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

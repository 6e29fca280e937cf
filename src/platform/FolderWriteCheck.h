#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quintarn {

// Whether a program may make new files in a folder, asked of the system by trying (a probe file
// made and removed at once): the permissions alone do not say it for a read-only medium, a folder
// the system's own rules keep (C:\Program Files) or one that is not there.
class FolderWriteCheck {
public:
    virtual ~FolderWriteCheck() = default;
    // Why no file can be made in `folder`, in the system's own words ("Access is denied." on
    // Windows, "Permission denied" on Linux); none when one can.
    virtual std::optional<std::string> whyNotWritable(const std::filesystem::path& folder) const = 0;
};

}  // namespace quintarn

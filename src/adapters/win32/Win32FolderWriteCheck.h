#pragma once

#include "platform/FolderWriteCheck.h"

namespace quintarn {

// Tries a new hidden file in the folder (CREATE_NEW under a random name), which the system
// removes as it is closed.
class Win32FolderWriteCheck final : public FolderWriteCheck {
public:
    std::optional<std::string> whyNotWritable(const std::filesystem::path& folder) const override;
};

}  // namespace quintarn

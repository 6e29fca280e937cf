#pragma once

#include "platform/FolderWriteCheck.h"

namespace quintarn {

// Tries a new hidden file in the folder (O_CREAT | O_EXCL, under a random name) and removes it.
class PosixFolderWriteCheck final : public FolderWriteCheck {
public:
    std::optional<std::string> whyNotWritable(const std::filesystem::path& folder) const override;
};

}  // namespace quintarn

#pragma once

#include "platform/FolderWriteCheck.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quintarn::testing {

// Answers the folder check with `why` (none: every folder takes files) and keeps the folders asked.
class FakeFolderWriteCheck final : public FolderWriteCheck {
public:
    std::optional<std::string> whyNotWritable(const std::filesystem::path& folder) const override
    {
        asked.push_back(folder);
        return why;
    }
    std::optional<std::string> why;
    mutable std::vector<std::filesystem::path> asked;
};

}  // namespace quintarn::testing

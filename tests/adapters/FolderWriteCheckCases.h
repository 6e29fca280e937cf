#pragma once

#include "platform/FolderWriteCheck.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace quintarn::testing {

// The system's folder check on real folders: one that takes files (and is left as it was), one
// that is not there, and a name that is a file, not a folder. `notThere` is the system's words
// for the missing one.
inline void checkFolderWriteCheck(const FolderWriteCheck& check, const std::string& notThere)
{
    TemporaryFolder folder;
    const std::filesystem::path images = folder.path() / "Images";
    std::filesystem::create_directory(images);
    EXPECT_EQ(check.whyNotWritable(images), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_empty(images)) << "the probe file is left behind";

    EXPECT_EQ(check.whyNotWritable(folder.path() / "Missing"), notThere);

    std::ofstream(folder.path() / "NotAFolder") << "x";
    EXPECT_NE(check.whyNotWritable(folder.path() / "NotAFolder"), std::nullopt);
}

}  // namespace quintarn::testing

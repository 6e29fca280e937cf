#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quintarn::testing {

struct ProgramOutput {
    int exitCode = -1;  // -1 when the program did not end normally
    std::string standardOutput;
};

// Runs a program with an argument list and exactly the given environment, and waits for it.
ProgramOutput runProgram(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment);

// Waits until `path` exists, at most `limit`. Polls: the file is written by another process.
bool waitForFile(const std::filesystem::path& path,
                 std::chrono::milliseconds limit = std::chrono::seconds(20));

// The lines of a text file.
std::vector<std::string> readLines(const std::filesystem::path& path);

// Writes `text` to a new file with the given permissions.
void writeFile(const std::filesystem::path& path, const std::string& text,
               std::filesystem::perms permissions = std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write);

}  // namespace quintarn::testing

#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quintarn::testing {

// Of the three ways tests start other code: runProgram runs a program to its end and returns its
// output; ChildProcess (ChildProcess.h) keeps a program running and reads it as it goes;
// runInChildProcess (ForkedChild.h) runs a function in a forked copy of the test.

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

}  // namespace quintarn::testing

#pragma once

#include "base/win32/UniqueHandle.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace quintarn::testing {

// Another process (quintarn_file_holder.exe, built beside the tests) holding a file open the way a
// virus scanner or a viewer does: sharing reading and writing, not deleting, for `length` or, with
// none, until end(). Its marker file lies in a folder of its own, away from the file's folder.
class FileHolder {
public:
    FileHolder(const std::filesystem::path& file, std::optional<std::chrono::milliseconds> length);
    ~FileHolder();
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    // Waits (at most 30 s) until the holder has opened the file; "held", or why not
    // ("failed <error>", "not started", "no answer").
    std::string waitUntilHeld();
    // Ends the holder at once, as a crash would; the system closes the file.
    void end();
    // Waits (at most 30 s) until the holder has let go by itself.
    bool waitUntilDone();

private:
    std::filesystem::path markerFolder_;
    std::filesystem::path marker_;
    UniqueHandle process_;
};

}  // namespace quintarn::testing

#pragma once

#include <string>

namespace quintarn {

// What the Windows shell is asked to do with a file, the way a double click would: the request
// the time-lapse program's code makes, before ProgramLauncher turns it into what this desktop does.
struct ShellRequest {
    std::string verb;        // "Open"
    std::string file;        // full path of the program or document
    std::string parameters;  // may be empty; a Windows command line, never parsed by a shell
    std::string directory;   // working directory, may be empty (inherit ours)
    int showCommand = 1;     // 1: normal window
};

}  // namespace quintarn

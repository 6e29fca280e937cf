#pragma once

#include "reelkiln/ProgressWindow.h"

#include <ostream>
#include <string>
#include <vector>

namespace quintarn::reelkiln {

// What Reelkiln does from its command line to its exit code, the same in every build: reads the
// options, finds the frames and the videos' folder, makes the video in the window or without one,
// and turns a request to end (Ctrl+C, a termination signal) into a cancelled video that leaves
// nothing behind.
class ReelkilnProgram {
public:
    static constexpr int failedExitCode = 1;
    static constexpr int badArgumentsExitCode = 2;

    // `arguments` without the program's name, UTF-8. `window` null: the video is made as
    // --no-window makes it. `out` takes the saved video's path (and --help), `err` the
    // progress and messages; `errIsTerminal` rewrites the progress line in place.
    static int run(const std::vector<std::string>& arguments, ProgressWindow* window, std::ostream& out,
                   std::ostream& err, bool errIsTerminal);
};

}  // namespace quintarn::reelkiln

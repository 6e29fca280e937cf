// Reelkiln: turns the frames of the latest time-lapse run into an H.264 video. Started by the
// time-lapse program with no arguments (window), or from scripts with --no-window.
#include "adapters/posix/PosixShell.h"
#include "reelkiln/ReelkilnProgram.h"
#include "reelkiln/qt/QtProgressWindow.h"

#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    using namespace quintarn::reelkiln;
    // The time-lapse program's own desktop: the video and its folder open as its documents do.
    quintarn::PosixShell desktop;
    QtProgressWindow window(argc, argv, desktop);
    return ReelkilnProgram::run(std::vector<std::string>(argv + 1, argv + argc), &window, std::cout,
                                std::cerr, ::isatty(STDERR_FILENO) != 0);
}

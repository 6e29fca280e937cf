// Reelkiln: turns the frames of the latest time-lapse run into an H.264 video. Started by the
// time-lapse program with no arguments (window), or from scripts with --no-window.
#include "reelkiln/ReelkilnProgram.h"
#include "reelkiln/posix/XdgDesktopOpener.h"
#include "reelkiln/qt/QtProgressWindow.h"

#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    using namespace quintarn::reelkiln;
    XdgDesktopOpener opener;
    QtProgressWindow window(argc, argv, opener);
    return ReelkilnProgram::run(std::vector<std::string>(argv + 1, argv + argc), &window, std::cout,
                                std::cerr, ::isatty(STDERR_FILENO) != 0);
}

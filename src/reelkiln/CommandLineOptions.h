#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quintarn::reelkiln {

// What the command line asked for. Defaults are what the time-lapse program gets by starting
// Reelkiln with no arguments.
struct CommandLineOptions {
    std::optional<std::filesystem::path> inputFolder;  // none: Images/ in the program folder
    std::optional<std::filesystem::path> outputFile;   // none: a new name in Videos/ there
    int framesPerSecond = 25;
    int constantRateFactor = 23;
    std::string preset = "medium";
    int deflickerFrames = 0;  // 0: no flicker smoothing
    bool noWindow = false;
    bool help = false;
};

}  // namespace quintarn::reelkiln

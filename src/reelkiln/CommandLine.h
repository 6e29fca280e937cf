#pragma once

#include "reelkiln/CommandLineOptions.h"

#include <string>
#include <vector>

namespace quintarn::reelkiln {

// The outcome of reading the command line: options, or a message saying what is wrong.
struct CommandLineParse {
    std::optional<CommandLineOptions> options;
    std::string error;  // e.g. "--fps needs a whole number from 1 to 120, not \"0\""
};

// Reads Reelkiln's command line. Options take their value as the next argument or after "=":
// "--fps 30" and "--fps=30" are the same.
class CommandLine {
public:
    static constexpr int lowestFramesPerSecond = 1;
    static constexpr int highestFramesPerSecond = 120;
    static constexpr int lowestQuality = 0;    // x264 CRF: lossless
    static constexpr int highestQuality = 51;  // x264 CRF: smallest file
    static constexpr int defaultDeflickerFrames = 5;

    // `arguments` without the program name.
    static CommandLineParse parse(const std::vector<std::string>& arguments);
    static std::string usage();
    static const std::vector<std::string>& presets();
};

}  // namespace quintarn::reelkiln

#pragma once

#include "reelkiln/CommandLineOptions.h"
#include "reelkiln/EncodingSettings.h"

#include <filesystem>

namespace quintarn::reelkiln {

// Where Reelkiln finds frames and puts videos when it is not told: beside itself, in the program
// folder it shares with the time-lapse program (Images/ and Videos/).
class ProgramFolderLayout {
public:
    // The folder of the running executable (/proc/self/exe). Throws ReelkilnError when the
    // system does not say.
    static std::filesystem::path programFolder();

    // The settings for a command line, filling in the program folder's places for what it leaves out.
    static EncodingSettings settingsFor(const CommandLineOptions& options,
                                        const std::filesystem::path& programFolder);
};

}  // namespace quintarn::reelkiln

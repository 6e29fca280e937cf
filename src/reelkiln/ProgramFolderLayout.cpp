#include "reelkiln/ProgramFolderLayout.h"

#include "reelkiln/ReelkilnError.h"

#include <system_error>

namespace quintarn::reelkiln {

std::filesystem::path ProgramFolderLayout::programFolder()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw ReelkilnError("cannot find Reelkiln's own folder: " + error.message());
    }
    return executable.parent_path();
}

EncodingSettings ProgramFolderLayout::settingsFor(const CommandLineOptions& options,
                                                  const std::filesystem::path& programFolder)
{
    EncodingSettings settings;
    settings.inputFolder = options.inputFolder.value_or(programFolder / "Images");
    settings.outputFile = options.outputFile.value_or(std::filesystem::path());
    settings.defaultOutputFolder = programFolder / "Videos";
    settings.framesPerSecond = options.framesPerSecond;
    settings.constantRateFactor = options.constantRateFactor;
    settings.preset = options.preset;
    // A video name given on the command line always gets a new video.
    settings.reuseExistingVideo = !options.outputFile;
    settings.deflickerFrames = options.deflickerFrames;
    return settings;
}

}  // namespace quintarn::reelkiln

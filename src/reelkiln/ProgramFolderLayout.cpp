/*
 * Turns parsed command-line options into encoding settings, taking the running program's folder
 * for whatever the options leave out. A failed lookup of that folder becomes a ReelkilnError whose
 * message is meant for the user.
 */
#include "reelkiln/ProgramFolderLayout.h"

#include "base/FrameFolder.h"
#include "base/ProgramFolder.h"
#include "reelkiln/ReelkilnError.h"

#include <system_error>

namespace quintarn::reelkiln {

std::filesystem::path ProgramFolderLayout::programFolder()
{
    std::error_code error;
    auto folder = programFolderOfThisProcess(error);
    if (error) {
        throw ReelkilnError("cannot find Reelkiln's own folder: " + error.message());
    }
    return folder;
}

EncodingSettings ProgramFolderLayout::settingsFor(const CommandLineOptions& options,
                                                  const std::filesystem::path& programFolder)
{
    EncodingSettings settings;
    // Without an input folder, frames come from the program folder's images folder.
    settings.inputFolder = options.inputFolder.value_or(programFolder / FrameFolder::kImagesFolderName);
    // An empty path means no output file was given.
    settings.outputFile = options.outputFile.value_or(std::filesystem::path());
    // The default output folder is always the program folder's videos folder, whatever the options
    // say.
    settings.defaultOutputFolder = programFolder / FrameFolder::kVideosFolderName;
    settings.framesPerSecond = options.framesPerSecond;
    settings.constantRateFactor = options.constantRateFactor;
    settings.preset = options.preset;
    // A video name given on the command line always gets a new video.
    settings.reuseExistingVideo = !options.outputFile;
    settings.deflickerFrames = options.deflickerFrames;
    return settings;
}

}  // namespace quintarn::reelkiln

#pragma once

#include "base/FileLock.h"
#include "platform/MessageBoxPort.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quintarn {

// One copy of the program per program folder: two would save their frames over each other's in
// the same Images folder. A copy claims its folder as it starts (a FileLock on a hidden file
// there, which the system gives up when the copy ends however it ends); a second copy started from
// the same folder says so in a box and ends before it writes anything.
class ProgramFolderClaim {
public:
    static constexpr std::string_view kLockFileName = ".quintarn.lock";

    // Claims `programFolder` for this process, and then sweeps the frames' temporaries an earlier
    // copy left (sweepStaleFrameTemporaries, at `now`). Null when another copy holds the folder:
    // the program shows sayAlreadyRunning's box and ends. When the folder cannot hold the lock file
    // (a folder the user cannot write to) says so on `log` and returns the claim untaken: the
    // program runs as before, unguarded, as no frame can be saved there anyway.
    static std::unique_ptr<FileLock> tryClaim(const std::filesystem::path& programFolder,
                                              std::chrono::system_clock::time_point now, std::ostream& log);
    // The box of a second copy.
    static void sayAlreadyRunning(const std::filesystem::path& programFolder, MessageBoxPort& messages);

    // The box a second copy shows.
    static std::string alreadyRunningText(const std::filesystem::path& programFolder);

    // Whether `fileName` is a temporary of a frame the program writes into Images/
    // (".TimeLapse_004.BMP.<16 hex digits>.part"): only those are ever swept.
    static bool isFrameTemporary(std::string_view fileName);

    // Removes the frames' temporaries that an earlier copy, killed or cut off by a power cut while
    // it saved, left in the program folder's Images/, and that are older than kStaleTemporaryAge at
    // `now`. Call it only with the claim taken: then no live copy writes there. Returns their names.
    static std::vector<std::string> sweepStaleFrameTemporaries(const std::filesystem::path& programFolder,
                                                               std::chrono::system_clock::time_point now);
};

}  // namespace quintarn

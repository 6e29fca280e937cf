/*
 * Guards a program folder against a second running copy by taking a file lock on a fixed-name file
 * inside it, and cleans up frame temporaries that an earlier copy left in its images folder.
 * tryClaim builds the lock, branches on the state it reports, and runs the sweep only once the
 * lock is taken, so files that a live copy may still be writing are never touched. The sweep
 * passes the images folder, the frame-temporary test and a cut-off derived from `now` to
 * removeStaleTemporaries.
 */
#include "services/ProgramFolderClaim.h"

#include "base/FrameFolder.h"
#include "base/PathText.h"
#include "base/StaleTemporaries.h"
#include "base/TemporaryNameSuffix.h"
#include "platform/ApplicationTitle.h"

namespace quintarn {

std::unique_ptr<FileLock> ProgramFolderClaim::tryClaim(const std::filesystem::path& programFolder,
                                                       std::chrono::system_clock::time_point now,
                                                       std::ostream& log)
{
    // The state is read right after construction, so the FileLock constructor makes the attempt
    // itself.
    auto lock = std::make_unique<FileLock>(programFolder / std::filesystem::path(kLockFileName));
    switch (lock->state()) {
    case FileLock::State::Taken:
        // Each name that removeStaleTemporaries reports as removed gets one log line.
        for (const std::string& name : sweepStaleFrameTemporaries(programFolder, now)) {
            log << "Quintarn: removed " << name << ", left unfinished by an earlier copy that was ended\n";
        }
        break;
    case FileLock::State::HeldByAnother:
        // The unique_ptr goes out of scope here, so this process keeps no FileLock object.
        return nullptr;
    case FileLock::State::Unavailable:
        // No sweep in this branch: another copy might be writing frames there.
        log << "Quintarn: cannot tell whether another copy runs from " << utf8FromPath(programFolder) << " ("
            << utf8FromPath(lock->path()) << ": " << lock->error().message() << ")\n";
        break;
    }
    return lock;
}

void ProgramFolderClaim::sayAlreadyRunning(const std::filesystem::path& programFolder,
                                           MessageBoxPort& messages)
{
    messages.show(
        {alreadyRunningText(programFolder), kApplicationTitle, MessageIcon::Information, MessageButtons::Ok});
}

std::string ProgramFolderClaim::alreadyRunningText(const std::filesystem::path& programFolder)
{
    return "Quintarn is already running from this folder (" + utf8FromPath(programFolder) +
           "). Two copies would save their frames over each other's, so this one ends; use the window "
           "that is open.";
}

bool ProgramFolderClaim::isFrameTemporary(std::string_view fileName)
{
    // A name that is not a temporary at all, or whose final name does not parse as a frame, is
    // left alone.
    const auto finalName = finalNameOfTemporary(fileName);
    return finalName && FrameFolder::frameNumberOf(*finalName).has_value();
}

std::vector<std::string>
ProgramFolderClaim::sweepStaleFrameTemporaries(const std::filesystem::path& programFolder,
                                               std::chrono::system_clock::time_point now)
{
    return removeStaleTemporaries(programFolder / std::filesystem::path(FrameFolder::kImagesFolderName),
                                  &ProgramFolderClaim::isFrameTemporary, staleTemporaryCutOff(now));
}

}  // namespace quintarn

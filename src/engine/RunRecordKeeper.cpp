/*
 * Keeps the current RunRecord in memory and rewrites the whole file through AtomicFileWriter at
 * the start, at each frame and at the end. A failed store is kept in storeFailure_ instead of
 * thrown, and frames or an ending given while no run is going are ignored.
 */
#include "engine/RunRecordKeeper.h"

#include "base/AtomicFileWriter.h"
#include "base/FrameFolder.h"
#include "base/OperationError.h"
#include "base/PathText.h"

#include <system_error>

namespace quintarn {

RunRecordKeeper::RunRecordKeeper(std::filesystem::path recordFile, WallClock wallClock)
    : recordFile_(std::move(recordFile)), wallClock_(std::move(wallClock))
{
}

std::filesystem::path RunRecordKeeper::recordFileIn(const std::filesystem::path& programFolder)
{
    return programFolder / pathFromUtf8(FrameFolder::kImagesFolderName) /
           pathFromUtf8(FrameFolder::kRunRecordFileName);
}

RunRecord::Time RunRecordKeeper::now() const
{
    // Times are cut down to whole milliseconds before they enter the record.
    return std::chrono::floor<std::chrono::milliseconds>(wallClock_());
}

void RunRecordKeeper::runStarted()
{
    // Starting a run drops everything of the previous record.
    record_ = RunRecord{};
    record_.started = now();
    running_ = true;
    // Only a file is removed: whatever else holds the name is the user's.
    std::error_code error;
    // Removal happens only when this run's first store failed; symlink_status does not follow a
    // link, so a link or folder of that name stays.
    if (!store() && std::filesystem::is_regular_file(std::filesystem::symlink_status(recordFile_, error))) {
        std::filesystem::remove(recordFile_, error);
    }
}

void RunRecordKeeper::frameSaved(int number)
{
    addFrame({number, true, now(), FrameLossCause::Camera, {}});
}

void RunRecordKeeper::frameLost(int number, FrameLossCause cause, const std::string& detail)
{
    addFrame({number, false, now(), cause, detail});
}

void RunRecordKeeper::addFrame(RunRecord::Frame frame)
{
    // Frames arriving before runStarted or after runEnded are dropped.
    if (!running_) {
        return;
    }
    record_.frames.push_back(std::move(frame));
    store();
}

void RunRecordKeeper::runEnded(RunRecord::Ending how)
{
    if (!running_) {
        return;
    }
    // A second runEnded is ignored, so the first ending and its time stay.
    running_ = false;
    record_.ending = how;
    record_.endedAt = now();
    store();
}

bool RunRecordKeeper::store()
{
    try {
        const std::string text = RunRecordFormat::write(record_);
        AtomicFileWriter writer(utf8FromPath(recordFile_));
        writer.write(text.data(), text.size());
        writer.commit();
        // A success clears the reason of an earlier failure.
        storeFailure_.reset();
        return true;
    } catch (const OperationError& error) {
        storeFailure_ = error.description();
        return false;
    }
}

}  // namespace quintarn

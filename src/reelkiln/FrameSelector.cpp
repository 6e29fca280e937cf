#include "reelkiln/FrameSelector.h"

#include "base/FrameFolder.h"
#include "base/PathText.h"
#include "base/RegularFileTime.h"
#include "base/RunRecord.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

namespace quintarn::reelkiln {

namespace {

struct FoundFrame {
    int number = 0;
    std::filesystem::path path;
    std::chrono::nanoseconds modified{};  // since the epoch
};

void addLeftOut(std::vector<LeftOutFrames>& groups, int number, const std::string& reason)
{
    if (!groups.empty() && groups.back().lastNumber == number - 1 && groups.back().reason == reason) {
        groups.back().lastNumber = number;
    } else {
        groups.push_back({number, number, reason});
    }
}

// "5 s", "4 min", "2 h 5 min": a time between two frames, rounded down to what matters.
std::string durationText(std::chrono::nanoseconds duration)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    if (seconds < 120) {
        return std::to_string(seconds) + " s";
    }
    const auto minutes = seconds / 60;
    if (minutes < 120) {
        return std::to_string(minutes) + " min";
    }
    std::string text = std::to_string(minutes / 60) + " h";
    if (minutes % 60 != 0) {
        text += ' ';
        text += std::to_string(minutes % 60);
        text += " min";
    }
    return text;
}

// The time from one frame of a run to the next, per frame number between them (lost frames
// in between make the step span more than one number).
std::chrono::nanoseconds stepPerNumber(const FoundFrame& earlier, const FoundFrame& later)
{
    return (later.modified - earlier.modified) / (later.number - earlier.number);
}

// The run's interval as its frames show it: the median step, so that a few late saves or
// lost frames do not sway it. Needs at least one step.
std::chrono::nanoseconds typicalStep(const std::vector<FoundFrame>& run)
{
    std::vector<std::chrono::nanoseconds> steps;
    for (std::size_t i = 1; i < run.size(); ++i) {
        steps.push_back(stepPerNumber(run[i - 1], run[i]));
    }
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>((steps.size() - 1) / 2),
                     steps.end());
    return steps[(steps.size() - 1) / 2];
}

// What lies under a frame's name when it is no file to read, said as why that frame is missing;
// nothing when it is a regular file (or a link to one).
std::optional<std::string> whyNoFrameAt(const std::filesystem::path& path)
{
    std::error_code error;
    const auto linkStatus = std::filesystem::symlink_status(path, error);
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::is_regular_file(status)) {
        return std::nullopt;
    }
    if (std::filesystem::is_symlink(linkStatus) && !std::filesystem::exists(status)) {
        return "a link to nothing is there under its name, no frame";
    }
    if (std::filesystem::is_directory(status)) {
        return "a folder is there under its name, no frame";
    }
    return "something other than a file (a pipe, socket or device) is there under its name, no frame";
}

// "2026-12-18 05:02:15" in the user's time zone.
std::string localTimeText(RunRecord::Time time)
{
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::time_point(time));
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Why the run's record lost a frame, in the user's words.
std::string whyLost(const RunRecord::Frame& frame)
{
    switch (frame.cause) {
    case FrameLossCause::DiskFull:
        return "not saved: disk full";
    case FrameLossCause::WriteFailed:
        return "not saved: could not write";
    case FrameLossCause::Camera:
        break;
    }
    return "not saved: no picture from the camera";
}

// The run's record in `folder`: nothing when there is none, or when it cannot be used (a note
// then says why, and the frames are chosen by their times).
std::optional<RunRecord> readRunRecord(const std::filesystem::path& folder, std::vector<std::string>& notes)
{
    const std::string name(FrameFolder::kRunRecordFileName);
    const std::filesystem::path path = folder / pathFromUtf8(name);
    const auto unusable = [&](const std::string& why) {
        notes.push_back("The run record " + name + " cannot be used: " + why +
                        "; the frames are chosen by their times instead.");
        return std::nullopt;
    };
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return std::nullopt;
    }
    if (error) {
        return unusable(error.message());
    }
    // Not opened unless it is a file: opening a pipe would wait for a writer.
    if (!std::filesystem::is_regular_file(status)) {
        return unusable("it is not a file");
    }
    std::ifstream in(path, std::ios::binary);
    // One byte more than a record may hold tells a record that is too large.
    std::string text(RunRecordFormat::kLargestRecordBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || (!in && !in.eof())) {
        return unusable("it cannot be read");
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    RunRecordFormat::Parse parse = RunRecordFormat::parse(text);
    if (!parse.record) {
        return unusable(parse.error);
    }
    return std::move(parse.record);
}

void chooseByRecord(FrameSelection& selection, const RunRecord& record,
                    const std::map<int, FoundFrame>& found, const std::map<int, std::string>& notFrames)
{
    selection.chosenByRunRecord = true;
    const int recorded = static_cast<int>(record.frames.size());
    if (!record.ending) {
        selection.notes.push_back("The latest run, started " + localTimeText(record.started) +
                                  ", has not ended: its record " +
                                  (recorded == 0 ? std::string("holds no frame yet")
                                                 : "ends at " + FrameSelector::frameFileName(recorded)) +
                                  " (is the time-lapse program still running, or was it ended?).");
    }
    std::vector<std::pair<int, std::string>> leftOut;
    for (const RunRecord::Frame& frame : record.frames) {
        const auto file = found.find(frame.number);
        if (frame.saved && file != found.end()) {
            selection.used.push_back({frame.number, file->second.path, file->second.modified});
            continue;
        }
        selection.missing.push_back(frame.number);
        if (frame.saved) {
            const auto other = notFrames.find(frame.number);
            selection.whyMissing[frame.number] =
                "saved at " + localTimeText(frame.at) + ", but " +
                (other != notFrames.end() ? other->second : "no longer in the folder");
        } else {
            selection.whyMissing[frame.number] = whyLost(frame);
            if (!frame.detail.empty()) {
                selection.missingDetails[frame.number] = frame.detail;
            }
            if (file != found.end()) {
                leftOut.emplace_back(frame.number,
                                     "left from an earlier run: the latest run did not save it");
            }
        }
    }
    for (const auto& [number, frame] : found) {
        if (number > recorded) {
            leftOut.emplace_back(number, "not a frame of the latest run, started " +
                                             localTimeText(record.started) + ": left from an earlier run");
        }
    }
    std::sort(leftOut.begin(), leftOut.end());
    for (const auto& [number, reason] : leftOut) {
        addLeftOut(selection.leftOut, number, reason);
    }
    if (selection.used.empty()) {
        selection.latestRunSavedNothing = true;
        selection.whyNoFrames =
            "the latest run, started " + localTimeText(record.started) + ", saved no frame";
        const auto stretches = selection.missingStretches();
        for (std::size_t i = 0; i < stretches.size() && i < 3; ++i) {
            selection.whyNoFrames +=
                (i == 0 ? ": " : "; ") + FrameSelector::frameFileName(stretches[i].first);
            if (stretches[i].last != stretches[i].first) {
                selection.whyNoFrames += " to " + FrameSelector::frameFileName(stretches[i].last);
            }
            selection.whyNoFrames += " " + stretches[i].describeReason();
        }
        if (stretches.size() > 3) {
            selection.whyNoFrames += "; and more";
        }
    }
}

}  // namespace

std::string FrameSelector::frameFileName(int number)
{
    return FrameFolder::frameFileName(number);
}

FrameSelection FrameSelector::select(const std::filesystem::path& folder)
{
    FrameSelection selection;
    selection.folder = folder;

    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        selection.whyNoFrames = "cannot open the folder: " + error.message();
        return selection;
    }
    // Regular files only (a link to one counts); anything else under a frame's name is no frame.
    std::vector<FoundFrame> found;
    std::map<int, std::string> notFrames;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const auto number = FrameFolder::frameNumberOf(utf8FromPath(entries->path().filename()));
        if (!number) {
            continue;
        }
        if (const auto modified = regularFileModificationTime(entries->path())) {
            found.push_back({*number, entries->path(), *modified});
        } else if (const auto why = whyNoFrameAt(entries->path())) {
            notFrames[*number] = *why;
        }
    }
    if (error) {
        selection.whyNoFrames = "cannot list the folder: " + error.message();
        return selection;
    }
    // The latest run's record names its frames exactly; without one (frames copied in by hand, or
    // written by an older version) they are chosen by their times.
    if (const std::optional<RunRecord> record = readRunRecord(folder, selection.notes)) {
        // The record is rewritten after every frame of its run: a frame written after it is of a
        // run it does not know (a version without records, or frames copied in by hand).
        const auto recordWritten =
            regularFileModificationTime(folder / pathFromUtf8(FrameFolder::kRunRecordFileName));
        std::optional<int> newer;  // the lowest number of a frame written after the record
        for (const FoundFrame& frame : found) {
            if (recordWritten && frame.modified > *recordWritten + clockAllowance) {
                newer = std::min(newer.value_or(frame.number), frame.number);
            }
        }
        if (!newer) {
            std::map<int, FoundFrame> byNumber;
            for (const FoundFrame& frame : found) {
                byNumber[frame.number] = frame;
            }
            chooseByRecord(selection, *record, byNumber, notFrames);
            return selection;
        }
        selection.notes.push_back("The run record " + std::string(FrameFolder::kRunRecordFileName) +
                                  " is older than " + frameFileName(*newer) +
                                  ": it is of an earlier run; the frames are chosen by their times instead.");
    }
    if (found.empty()) {
        const auto other = notFrames.find(1);
        selection.whyNoFrames =
            frameFileName(1) + " is missing" + (other != notFrames.end() ? ": " + other->second : "");
        return selection;
    }

    // Every file left from an earlier run is older than every frame of the latest run, so the
    // latest run is the newest files, and within it a higher number is always written later.
    // Walking from the newest file back in time, the run goes on while the numbers fall; it ends
    // at the first file that breaks that, or that was written longer before the run's next frame
    // than the longest interval (60 min) allows for the numbers between them. Files written in
    // the same second (coarse clocks) are taken in number order.
    std::sort(found.begin(), found.end(), [](const FoundFrame& a, const FoundFrame& b) {
        return a.modified != b.modified ? a.modified < b.modified : a.number < b.number;
    });
    std::vector<FoundFrame> run{found.back()};
    std::size_t firstOlder = found.size() - 1;  // found[0, firstOlder) are not in the run
    std::string whyNotInRun;
    while (firstOlder > 0) {
        const FoundFrame& candidate = found[firstOlder - 1];
        const FoundFrame& next = run.back();
        if (candidate.number >= next.number) {
            whyNotInRun = "older than " + frameFileName(next.number) + ": left from an earlier run";
            break;
        }
        const auto before = next.modified - candidate.modified;
        if (before > longestInterval * (next.number - candidate.number) + clockAllowance) {
            whyNotInRun = "written " + durationText(before) + " before " + frameFileName(next.number) +
                          ", longer than the longest interval of " + durationText(longestInterval) +
                          " per frame: left from an earlier run";
            break;
        }
        run.push_back(candidate);
        --firstOlder;
    }
    std::reverse(run.begin(), run.end());

    for (const FoundFrame& frame : run) {
        selection.used.push_back({frame.number, frame.path, frame.modified});
    }
    for (int number = 1, index = 0; number < run.back().number; ++number) {
        if (run[index].number == number) {
            ++index;
        } else {
            selection.missing.push_back(number);
            if (const auto other = notFrames.find(number); other != notFrames.end()) {
                selection.whyMissing[number] = other->second;
            }
        }
    }
    // The file that ended the run says why; the older ones are older than the run's first frame.
    std::vector<std::pair<int, std::string>> older;
    for (std::size_t i = 0; i < firstOlder; ++i) {
        older.emplace_back(found[i].number, i + 1 == firstOlder
                                                ? whyNotInRun
                                                : "older than " + frameFileName(run.front().number) +
                                                      ": left from an earlier run");
    }
    std::sort(older.begin(), older.end());
    for (const auto& [number, reason] : older) {
        addLeftOut(selection.leftOut, number, reason);
    }

    // A frame that ended an earlier run looks like one of the latest run when the latest run lost
    // the numbers after it and it is not too old: the folder cannot tell. Such frames are kept,
    // but a step much longer than the run's own interval before the rest is reported.
    if (run.size() > 2) {
        const auto typical = typicalStep(run);
        for (std::size_t i = run.size() - 1; i > 0; --i) {
            const auto step = stepPerNumber(run[i - 1], run[i]);
            if (step > 2 * typical + clockAllowance) {
                selection.keptInDoubt.push_back(
                    {run.front().number, run[i - 1].number,
                     "written " + durationText(run[i].modified - run[i - 1].modified) + " before " +
                         frameFileName(run[i].number) + ", though the run's frames are " +
                         durationText(typical) + " apart"});
                break;
            }
        }
    }
    return selection;
}

}  // namespace quintarn::reelkiln

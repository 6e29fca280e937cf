#include "reelkiln/FrameSelector.h"

#include "base/FrameFolder.h"
#include "base/PathText.h"
#include "base/RegularFileTime.h"

#include <algorithm>
#include <chrono>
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
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const auto number = FrameFolder::frameNumberOf(utf8FromPath(entries->path().filename()));
        if (!number) {
            continue;
        }
        if (const auto modified = regularFileModificationTime(entries->path())) {
            found.push_back({*number, entries->path(), *modified});
        }
    }
    if (error) {
        selection.whyNoFrames = "cannot list the folder: " + error.message();
        return selection;
    }
    if (found.empty()) {
        selection.whyNoFrames = frameFileName(1) + " is missing";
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

#include "reelkiln/FrameSelector.h"

#include "base/FrameFolder.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <system_error>

namespace quintarn::reelkiln {

namespace {

struct FoundFrame {
    std::filesystem::path path;
    timespec modified{};
};

bool olderThan(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

void addLeftOut(std::vector<LeftOutFrames>& groups, int number, const std::string& reason)
{
    if (!groups.empty() && groups.back().lastNumber == number - 1 && groups.back().reason == reason) {
        groups.back().lastNumber = number;
    } else {
        groups.push_back({number, number, reason});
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
    std::map<int, FoundFrame> found;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const auto number = FrameFolder::frameNumberOf(entries->path().filename().string());
        if (!number) {
            continue;
        }
        struct stat status {};
        if (::stat(entries->path().c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            found[*number] = {entries->path(), status.st_mtim};
        }
    }
    if (error) {
        selection.whyNoFrames = "cannot list the folder: " + error.message();
        return selection;
    }

    const auto first = found.find(1);
    if (first == found.end()) {
        selection.whyNoFrames = frameFileName(1) + " is missing";
        for (const auto& [number, frame] : found) {
            addLeftOut(selection.leftOut, number, "there is no " + frameFileName(1) + " to start the video");
        }
        return selection;
    }

    // Frame 001 is the first file a run writes, so every frame of the same run is at least as new.
    const timespec runStart = first->second.modified;
    int next = 1;
    for (; next <= highestFrameNumber; ++next) {
        const auto frame = found.find(next);
        if (frame == found.end() || olderThan(frame->second.modified, runStart)) {
            break;
        }
        selection.used.push_back({next, frame->second.path});
    }

    const int stop = next;  // the first number not used: missing or from an earlier run
    const bool stopIsGap = found.find(stop) == found.end();
    for (auto frame = found.lower_bound(stop); frame != found.end(); ++frame) {
        std::string reason;
        if (olderThan(frame->second.modified, runStart)) {
            reason = "older than " + frameFileName(1) + ": left from an earlier run";
        } else if (stopIsGap) {
            reason = "after the gap where " + frameFileName(stop) + " is missing";
        } else {
            reason = "after " + frameFileName(stop) + ", which is left from an earlier run";
        }
        addLeftOut(selection.leftOut, frame->first, reason);
    }
    return selection;
}

}  // namespace quintarn::reelkiln

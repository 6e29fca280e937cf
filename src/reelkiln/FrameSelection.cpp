#include "reelkiln/FrameSelection.h"

#include "reelkiln/FrameSelector.h"

namespace quintarn::reelkiln {

namespace {

std::string describeRange(int first, int last)
{
    if (first == last) {
        return FrameSelector::frameFileName(first);
    }
    return FrameSelector::frameFileName(first) + " to " + FrameSelector::frameFileName(last);
}

std::string countOf(int count)
{
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

}  // namespace

std::vector<std::string> FrameSelection::describe() const
{
    std::vector<std::string> lines;
    if (used.empty()) {
        lines.push_back("No frames found in " + folder.string() + ": " + whyNoFrames + ".");
    } else {
        lines.push_back("Using " + countOf(static_cast<int>(used.size())) + ", " +
                        describeRange(used.front().number, used.back().number) + ", from " + folder.string() +
                        ".");
    }
    for (const LeftOutFrames& group : leftOut) {
        lines.push_back("Left out " + describeRange(group.firstNumber, group.lastNumber) + " (" +
                        countOf(group.lastNumber - group.firstNumber + 1) + "): " + group.reason + ".");
    }
    return lines;
}

}  // namespace quintarn::reelkiln

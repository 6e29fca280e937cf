/*
 * Turns a FrameSelection into text for the user. describe builds sentences for the notes, for the
 * frames used, for each stretch of missing frames, and for each group left out or kept in doubt.
 * describeMissing squeezes the missing numbers into one line. missingStretches groups missing
 * numbers that follow each other and share a reason, using kNotDelivered when whyMissing has no
 * entry.
 */
#include "reelkiln/FrameSelection.h"

#include "base/PathText.h"
#include "reelkiln/FrameSelector.h"

namespace quintarn::reelkiln {

namespace {

std::string describeRange(int first, int last)
{
    // A single number gives one file name rather than "X to X".
    if (first == last) {
        return FrameSelector::frameFileName(first);
    }
    return FrameSelector::frameFileName(first) + " to " + FrameSelector::frameFileName(last);
}

std::string countOf(int count)
{
    // Only 1 takes the singular; 0 gives "0 frames".
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

// Sorted numbers as stretches of consecutive ones: {4, 5, 9} gives {{4, 5}, {9, 9}}.
std::vector<std::pair<int, int>> stretchesOf(const std::vector<int>& numbers)
{
    std::vector<std::pair<int, int>> stretches;
    for (const int number : numbers) {
        // A stretch grows only when the number is exactly one more than its end; a repeated number
        // starts a new stretch.
        if (!stretches.empty() && stretches.back().second == number - 1) {
            stretches.back().second = number;
        } else {
            stretches.emplace_back(number, number);
        }
    }
    return stretches;
}

}  // namespace

std::vector<std::string> FrameSelection::describe() const
{
    std::vector<std::string> lines = notes;
    // Without frames there is no video, and the outcome says why: told once, not here as well.
    if (!used.empty()) {
        // The range runs from the first to the last frame used, so it can span numbers that are
        // listed as missing.
        lines.push_back("Using " + countOf(static_cast<int>(used.size())) + ", " +
                        describeRange(used.front().number, used.back().number) + ", from " +
                        utf8FromPath(folder) + ".");
    }
    const std::string goesOn = used.empty() ? "." : "; the video goes on with the next frame.";
    for (const MissingStretch& stretch : missingStretches()) {
        lines.push_back("Missing " + describeRange(stretch.first, stretch.last) + " (" +
                        countOf(stretch.last - stretch.first + 1) + "): " + stretch.describeReason() +
                        goesOn);
    }
    for (const LeftOutFrames& group : leftOut) {
        lines.push_back("Left out " + describeRange(group.firstNumber, group.lastNumber) + " (" +
                        countOf(group.lastNumber - group.firstNumber + 1) + "): " + group.reason + ".");
    }
    for (const DoubtfulFrames& group : keptInDoubt) {
        lines.push_back(
            "Kept " + describeRange(group.firstNumber, group.lastNumber) +
            (group.firstNumber == group.lastNumber ? " though it may be" : " though they may be") +
            " left from an earlier run: " + group.reason + ".");
    }
    return lines;
}

std::vector<FrameSelection::MissingStretch> FrameSelection::missingStretches() const
{
    std::vector<MissingStretch> stretches;
    for (const int number : missing) {
        const auto known = whyMissing.find(number);
        // Any number without a known reason falls back to kNotDelivered.
        const std::string reason = known != whyMissing.end() ? known->second : kNotDelivered;
        // A stretch grows only when the number follows on and the reason matches: for 4, 5, 6
        // where 5 has another reason, this gives three stretches.
        if (!stretches.empty() && stretches.back().last == number - 1 && stretches.back().reason == reason) {
            stretches.back().last = number;
        } else {
            const auto detail = missingDetails.find(number);
            stretches.push_back(
                {number, number, reason, detail != missingDetails.end() ? detail->second : ""});
        }
    }
    return stretches;
}

std::string FrameSelection::describeMissing() const
{
    if (missing.empty()) {
        return "No frame was missing.";
    }
    // One line under the video's path, however many: numbers, not file names, and the first
    // stretches only; the details list every one.
    constexpr std::size_t mostStretchesNamed = 3;
    const int count = static_cast<int>(missing.size());
    const auto stretches = stretchesOf(missing);
    // For 5 stretches, named is 2 and the text ends with " and 3 more stretches"; for 3 stretches,
    // all 3 are named.
    const std::size_t named =
        stretches.size() > mostStretchesNamed ? mostStretchesNamed - 1 : stretches.size();
    std::string text =
        countOf(count) + (count == 1 ? " was" : " were") + " missing: " + (count == 1 ? "frame " : "frames ");
    for (std::size_t i = 0; i < named; ++i) {
        const auto [first, last] = stretches[i];
        // " and " goes only before the final stretch of all, so a cut-off list joins its names
        // with ", " and leaves " and " for the count of the rest.
        text += (i == 0                      ? ""
                 : i + 1 == stretches.size() ? " and "
                                             : ", ") +
                std::to_string(first) + (first == last ? "" : " to " + std::to_string(last));
    }
    if (named < stretches.size()) {
        text += " and " + std::to_string(stretches.size() - named) + " more stretches (see the details)";
    }
    return text + ".";
}

}  // namespace quintarn::reelkiln

#pragma once

#include <string>
#include <vector>

namespace quintarn::reelkiln {

// The details log's rule for paths, for every view: a line may wrap at its spaces, but not at the
// spaces inside the paths it is told about (the frames' folder, the videos'), so that a path reads
// and copies in one piece. Those spaces are shown as no-break spaces; what is copied is the text
// as it was given. Text is UTF-8.
class PathKeepingText {
public:
    // U+00A0 and U+2060 in UTF-8.
    static constexpr const char* kNoBreakSpace = "\xC2\xA0";
    // Invisible; a view whose text layout may break after "/" puts one there.
    static constexpr const char* kWordJoiner = "\xE2\x81\xA0";

    // `line` with the spaces of each of `wholePaths` in it made no-break spaces.
    static std::string withPathsKeptWhole(const std::string& line,
                                          const std::vector<std::string>& wholePaths);
    // Shown text back as given: no-break spaces become spaces again, word joiners go.
    static std::string givenForm(std::string shown);
};

}  // namespace quintarn::reelkiln

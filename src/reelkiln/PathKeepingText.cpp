/*
 * Replaces the spaces of listed paths inside a UTF-8 line with no-break spaces. It maps shown text
 * back by dropping word joiners and restoring plain spaces.
 */
#include "reelkiln/PathKeepingText.h"

#include <string_view>

namespace quintarn::reelkiln {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement that itself contains `from` is
    // not matched again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string PathKeepingText::withPathsKeptWhole(const std::string& line,
                                                const std::vector<std::string>& wholePaths)
{
    std::string shown = line;
    for (const std::string& path : wholePaths) {
        // Paths without a space need no change, and an empty path would match everywhere.
        if (path.empty() || path.find(' ') == std::string::npos) {
            continue;
        }
        std::string kept = path;
        replaceAll(kept, " ", kNoBreakSpace);
        replaceAll(shown, path, kept);
    }
    return shown;
}

std::string PathKeepingText::givenForm(std::string shown)
{
    replaceAll(shown, kWordJoiner, "");
    replaceAll(shown, kNoBreakSpace, " ");
    return shown;
}

}  // namespace quintarn::reelkiln

#pragma once

#include "reelkiln/DesktopOpener.h"

namespace quintarn::reelkiln {

// Opens through xdg-open (or, where that is missing, "gio open"), started as DetachedProcess starts
// watched programs: from an argument list, the path one argument never read by a shell; with the
// signal mask and dispositions reset, in a session of its own, so that it neither inherits
// Reelkiln's blocked signals nor ends with it.
// Its output goes nowhere (what it tried is of no use on a terminal); its exit status tells
// whether the desktop opened the file.
class XdgDesktopOpener : public DesktopOpener {
public:
    // xdg-open's exit status when no program on the desktop can open the file.
    static constexpr int kNoProgramStatus = 3;

    std::string open(const std::filesystem::path& path, WhenFailed whenFailed) override;
    // The log's words for how the opener ended (a waitpid status); empty when it opened the file.
    static std::string describeEnd(int waitStatus);
};

}  // namespace quintarn::reelkiln

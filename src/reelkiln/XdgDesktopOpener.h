#pragma once

#include "reelkiln/DesktopOpener.h"

namespace quintarn::reelkiln {

// Opens through xdg-open (or, where that is missing, "gio open"), started as DetachedProcess starts
// programs: from an argument list, the path one argument never read by a shell; with the signal
// mask and dispositions reset, in a session of its own, so that it neither inherits Reelkiln's
// blocked signals nor ends with it; never waited for and never left a zombie.
class XdgDesktopOpener : public DesktopOpener {
public:
    std::string open(const std::filesystem::path& path) override;
};

}  // namespace quintarn::reelkiln

#pragma once

#include "reelkiln/DesktopOpener.h"

namespace quintarn::reelkiln {

// Opens through xdg-open (or, where that is missing, "gio open"), started with an argument list:
// the path is one argument, never read by a shell. The program starts with the signal mask reset,
// in a session of its own, so that it neither inherits Reelkiln's blocked signals nor ends with it.
class XdgDesktopOpener : public DesktopOpener {
public:
    std::string open(const std::filesystem::path& path) override;
};

}  // namespace quintarn::reelkiln

#pragma once

#include "reelkiln/DesktopOpener.h"

namespace quintarn::reelkiln {

// Opens through the Windows shell (ShellExecuteExW, the file's default verb), as a double click in
// Explorer would: the path goes as one argument, never through a command interpreter. The shell
// says at once whether it started a program, so `whenFailed` is never called; the shell shows no
// error box of its own, the caller says what went wrong. Call it from a thread in a COM
// single-threaded apartment (the window's), as the shell's extensions expect.
class ShellDesktopOpener : public DesktopOpener {
public:
    std::string open(const std::filesystem::path& path, WhenFailed whenFailed) override;
};

}  // namespace quintarn::reelkiln

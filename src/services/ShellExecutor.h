#pragma once

#include <string>

namespace quintarn {

// The Windows shell's ShellExecute as the time-lapse program calls it: hands a file or program
// to the desktop and reports nothing back.
class ShellExecutor {
public:
    virtual ~ShellExecutor() = default;
    virtual void RunShellExecute(const std::string& sTopic, const std::string& sFile,
                                 const std::string& sParams, const std::string& sDirectory, int nShowCmd) = 0;
};

}  // namespace quintarn

#pragma once

#include "platform/ShellPort.h"
#include "services/ShellExecutor.h"

#include <string>

namespace quintarn {

// Hands a file or program to the desktop, as a double click would; when no program is
// associated with the file, offers the desktop's application chooser instead. Reports nothing:
// a program that cannot be started leaves the caller going on as after a success.
class ProgramLauncher final : public ShellExecutor {
public:
    explicit ProgramLauncher(ShellPort& shell) : shell_(shell) {}

    void RunShellExecute(const std::string& sTopic, const std::string& sFile, const std::string& sParams,
                         const std::string& sDirectory, int nShowCmd) override;

private:
    ShellPort& shell_;
};

}  // namespace quintarn

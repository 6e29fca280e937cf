#pragma once

#include "platform/ShellPort.h"
#include "services/ShellExecutor.h"
#include "services/ShellRequest.h"

#include <string>
#include <string_view>
#include <vector>

namespace quintarn {

// The Windows shell's ShellExecute on this desktop, as a double click in a file manager behaves:
//
// - Verb: "open" in any letter case, or an empty verb, which means the same. Every other verb
//   ("print", "edit", "explore", "runas", ...) has no meaning here: the request fails and starts
//   nothing.
// - A file the desktop starts as a program is started with the parameters as its arguments (split
//   as a Windows command line is, never by a shell), in the request's directory when one is given.
//   A file marked as a program that turns out to be none (the system refuses it as ENOEXEC) is
//   opened as a document instead.
// - Anything else that exists (documents, folders) goes to the desktop's default application for
//   its type; the request's directory and parameters do not apply to documents.
// - The show command is accepted and not applied: the window manager places new windows.
//
// RunShellExecute reports nothing: when no program is associated with the file it offers the
// desktop's application chooser instead, and a program that cannot be started leaves the caller
// going on as after a success.
class ProgramLauncher final : public ShellExecutor {
public:
    explicit ProgramLauncher(ShellPort& shell) : shell_(shell) {}

    void RunShellExecute(const std::string& sTopic, const std::string& sFile, const std::string& sParams,
                         const std::string& sDirectory, int nShowCmd) override;

    // What became of the request. Exceptions from the shell pass through.
    ShellOpenResult open(const ShellRequest& request);

    // Splits a Windows command-line text into arguments by the Microsoft C runtime's rules:
    // whitespace separates; double quotes group (and are removed); inside quotes "" is one quote;
    // 2n backslashes before a quote give n backslashes and the quote acts, 2n+1 give n backslashes
    // and a literal quote; other backslashes stay as they are. An empty text gives no arguments.
    static std::vector<std::string> splitParameters(std::string_view commandLine);

private:
    ShellPort& shell_;
};

}  // namespace quintarn

#pragma once

#include "platform/ShellPort.h"

#include <string>
#include <string_view>
#include <vector>

namespace quintarn {

// The desktop shell on Linux, as a double click in a file manager behaves:
//
// - Verb: "open" in any letter case, or an empty verb, which means the same. Every other verb
//   ("print", "edit", "explore", "runas", ...) has no meaning here: the request answers Failed and
//   starts nothing.
// - A regular file that we may execute is started as its own program: argv is the file followed by
//   the parameters (split as a Windows command line is, never by a shell), in a new session,
//   detached (nobody waits for it and it leaves no zombie), standard input from /dev/null, in the
//   request's directory when one is given. An executable file that turns out to be no program
//   (the kernel refuses it as ENOEXEC) is opened as a document instead.
// - Anything else that exists (documents, folders) goes to the desktop's default application for
//   its content type (GIO, which reads the freedesktop.org MIME and desktop-entry databases).
//   NoAssociation when no application is registered for the type. The request's directory and
//   parameters do not apply to documents: the application decides.
// - The show command is accepted and not applied: the window manager places new windows.
//
// offerOpenWith asks the desktop portal (org.freedesktop.portal.OpenURI.OpenFile with "ask") to
// let the user choose an application for the file, and where there is no portal asks the file
// manager to show the file (org.freedesktop.FileManager1.ShowItems), where "Open With" is at hand.
// Both go over the session bus, never through a shell.
class PosixShell final : public ShellPort {
public:
    ShellOpenResult open(const ShellRequest& request) override;
    bool offerOpenWith(const std::string& file) override;

    // Splits a Windows command-line text into arguments by the Microsoft C runtime's rules:
    // whitespace separates; double quotes group (and are removed); inside quotes "" is one quote;
    // 2n backslashes before a quote give n backslashes and the quote acts, 2n+1 give n backslashes
    // and a literal quote; other backslashes stay as they are. An empty text gives no arguments.
    static std::vector<std::string> splitParameters(std::string_view commandLine);

    // How long a call to the desktop over the session bus may block the caller, in milliseconds.
    // Starting the portal on demand can take a few seconds on a cold desktop.
    static constexpr int kDesktopCallTimeoutMs = 10'000;
};

}  // namespace quintarn

#pragma once

#include "platform/ShellPort.h"

namespace quintarn {

// The desktop on Linux and other freedesktop.org systems.
//
// - A program is a regular file that we may execute; anything else that exists is a document.
//   A program is started as DetachedProcess starts programs: in a new session, reparented away
//   from us, standard input from /dev/null, none of our descriptors. A bare name is a file of the
//   current folder, never looked up in PATH.
// - A document goes to the desktop's default application for its content type (GIO, which reads
//   the freedesktop.org MIME and desktop-entry databases); NoAssociation when no application is
//   registered for the type. The application starts as a program does: in a session of its own,
//   with an empty signal mask and every signal at its default action, standard input from
//   /dev/null. With `whenNotOpened` set it is watched, and an end with a non-zero status or by a
//   signal is told there; its output then goes to /dev/null.
// - offerOpenWith asks the desktop portal (org.freedesktop.portal.OpenURI.OpenFile with "ask") to
//   let the user choose an application for the file, and where there is no portal asks the file
//   manager to show the file (org.freedesktop.FileManager1.ShowItems), where "Open With" is at
//   hand. Both go over the session bus, never through a shell.
class PosixShell final : public ShellPort {
public:
    ShellFileKind kindOf(const std::string& file) override;
    std::error_code startProgram(const std::vector<std::string>& arguments,
                                 const std::string& workingFolder) override;
    DocumentOpening openDocument(const std::string& file, WhenNotOpened whenNotOpened) override;
    bool offerOpenWith(const std::string& file) override;
    // On a detached thread of its own that holds only the file's name, so it may outlive this.
    void offerOpenWithInBackground(const std::string& file) override;

    // How long a call to the desktop over the session bus may block the caller, in milliseconds.
    // Starting the portal on demand can take a few seconds on a cold desktop.
    static constexpr int kDesktopCallTimeoutMs = 10'000;
};

}  // namespace quintarn

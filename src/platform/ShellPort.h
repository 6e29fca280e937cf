#pragma once

#include "platform/DocumentOpener.h"

#include <string>
#include <system_error>
#include <vector>

namespace quintarn {

// What the desktop makes of a file.
enum class ShellFileKind {
    Missing,   // nothing there, or nothing we may look at
    Program,   // started as a program
    Document,  // opened with an application (folders too)
};

// The desktop, as the program starts other programs and opens documents (openDocument, from
// DocumentOpener).
class ShellPort : public DocumentOpener {
public:
    virtual ShellFileKind kindOf(const std::string& file) = 0;

    // Starts the program arguments[0] (a path) with the other arguments, from the list as it is
    // (never through a shell), detached and never waited for, in `workingFolder` when that is not
    // empty. Empty when the program started; otherwise why not, as an errno value
    // (std::errc::executable_format_error: the file is no program the system can start).
    virtual std::error_code startProgram(const std::vector<std::string>& arguments,
                                         const std::string& workingFolder) = 0;

    // Offers the desktop's application chooser for the file. False when none could be started.
    // May wait for the desktop (seconds).
    virtual bool offerOpenWith(const std::string& file) = 0;
    // Offers it as offerOpenWith does, without waiting: returns at once, and whether a chooser came
    // up is not told. For callers on the window's thread.
    virtual void offerOpenWithInBackground(const std::string& file) = 0;
};

}  // namespace quintarn

/*
 * Starts dbus-daemon as a child on a configuration written into `folder` and reads the bus address
 * from the first line it prints. The destructor terminates the daemon and reaps it, and an empty
 * address means it did not start.
 */
#pragma once

#include "support/FileContents.h"

#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace quintarn::testing {

// A session bus of our own: dbus-daemon with a minimal configuration, ended with the test.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::filesystem::path& folder)
    {
        const std::filesystem::path config = folder / "bus.conf";
        // The bus listens on a socket in `folder`, uses EXTERNAL authentication, and lets any
        // connection own names, send and receive.
        writeFile(config,
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig><type>session</type><listen>unix:dir=" +
                      folder.string() +
                      "</listen><auth>EXTERNAL</auth>"
                      "<policy context=\"default\"><allow send_destination=\"*\"/><allow own=\"*\"/>"
                      "<allow receive_sender=\"*\"/></policy></busconfig>\n");
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            // If pipe fails, pid_ stays -1 and the address stays empty, so the destructor does
            // nothing.
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // --print-address=1 prints the address on fd 1, which now goes into the pipe.
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            const std::string configArgument = "--config-file=" + config.string();
            execlp("dbus-daemon", "dbus-daemon", configArgument.c_str(), "--nofork", "--print-address=1",
                   nullptr);
            // Reached only when exec fails. _exit avoids running the parent's cleanup in the
            // child, and the parent then reads end-of-file and an empty address.
            _exit(127);
        }
        // The parent closes its own write end so that read returns 0 once the child's end closes;
        // without this the read could block forever.
        close(pipeEnds[1]);
        char c = 0;
        // Reads one byte at a time up to the first newline, which is left out, and blocks until
        // the daemon prints or exits.
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
            address_.push_back(c);
        }
        close(pipeEnds[0]);
    }
    ~PrivateSessionBus()
    {
        // Only a child that fork created is terminated. waitpid then reaps it, so no zombie
        // remains after the test.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

}  // namespace quintarn::testing

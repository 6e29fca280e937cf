/*
 * Runs a function in a forked child and carries its text back through a pipe; the parent reads
 * until the child's end of the pipe closes, then reaps the child.
 */
#include "support/ForkedChild.h"

#include <exception>
#include <sys/wait.h>
#include <unistd.h>

namespace quintarn::testing {

std::string runInChildProcess(const std::function<std::string()>& body)
{
    int fds[2];
    if (pipe(fds) != 0) {
        return "<pipe failed>";
    }
    const pid_t child = fork();
    if (child < 0) {
        return "<fork failed>";
    }
    if (child == 0) {
        close(fds[0]);
        std::string text;
        int status = 0;
        try {
            text = body();
        } catch (const std::exception& error) {
            text = std::string("<exception: ") + error.what() + ">";
            status = 2;
        }
        const char* next = text.data();
        std::size_t left = text.size();
        // Loops because write may take only part of the text.
        while (left > 0) {
            const ssize_t written = write(fds[1], next, left);
            if (written <= 0) {
                break;
            }
            next += written;
            left -= static_cast<std::size_t>(written);
        }
        // _exit ends the child without running exit handlers or static destructors copied from the
        // test runner.
        _exit(status);
    }
    // The parent's write end must close, or read never returns 0 after the child exits.
    close(fds[1]);
    std::string text;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(fds[0], chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Text from the child is returned even when the child failed.
    if (text.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        return "<child failed: status " + std::to_string(status) + ">";
    }
    return text;
}

}  // namespace quintarn::testing

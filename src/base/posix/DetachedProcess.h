#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace quintarn {

// Starts programs that outlive the caller and are never waited for. POSIX only (fork and exec).
//
// The program is started from an argument list, never through a shell: arguments[0] is a path,
// or a bare name looked up in PATH. It starts in a session of its own (so it neither ends with
// the caller's terminal nor gets its signals), with an empty signal mask and every signal at its
// default action, with none of the caller's descriptors besides standard output and error,
// standard input from /dev/null, and in `workingFolder` when one is given. An intermediate child
// is reaped at once, so the program is reparented to init (or the session's subreaper) and never
// becomes a zombie of ours.
class DetachedProcess {
public:
    // Empty when the program has replaced the child; otherwise the errno that kept it from
    // starting, in the system category: ENOENT when no such program is found, ENOEXEC when the
    // file is no program the kernel can run (never retried through a shell).
    static std::error_code start(const std::vector<std::string>& arguments,
                                 const std::string& workingFolder = {});

    // Whether `path` is a regular file that we may execute.
    static bool isProgramFile(const std::string& path);

    // In a forked child before exec: an empty signal mask and every signal at its default action,
    // as a program we start gets them (the blocked mask and ignored signals survive exec).
    // Async-signal-safe, as the parent may run other threads.
    static void restoreDefaultSignals();
};

}  // namespace quintarn

// Runs the launcher over the Linux shell once in a process of its own, so that a test can give it exactly the
// desktop it wants (data folders, session bus): GIO reads those once per process.
//   shell_probe open <file> [verb]   prints Started, NoAssociation or Failed
//   shell_probe offer <file>         prints offered or none
//   shell_probe document <folder> <file> <seconds>
//       opens the document as Reelkiln does, from <folder>, with the termination signals blocked
//       (SIGINT, SIGTERM, SIGHUP) and SIGUSR2 ignored; prints the result and why ("Failed: ..."),
//       then "told: <why>" for each failure told within <seconds>. Its standard error goes to its
//       standard output, so that whatever reaches either shows.
#include "adapters/posix/PosixShell.h"
#include "services/ProgramLauncher.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* nameOf(quintarn::ShellOpenResult result)
{
    switch (result) {
    case quintarn::ShellOpenResult::Started:
        return "Started";
    case quintarn::ShellOpenResult::NoAssociation:
        return "NoAssociation";
    case quintarn::ShellOpenResult::Failed:
        break;
    }
    return "Failed";
}

// What the opener tells later, from its own thread; shared with it, as it may tell after main ends.
struct Told {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> failures;
};

int openAsReelkilnDoes(quintarn::PosixShell& shell, const char* folder, const char* file, int seconds)
{
    ::dup2(STDOUT_FILENO, STDERR_FILENO);
    sigset_t termination;
    sigemptyset(&termination);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&termination, number);
    }
    ::sigprocmask(SIG_BLOCK, &termination, nullptr);
    ::signal(SIGUSR2, SIG_IGN);
    if (::chdir(folder) != 0) {
        return 2;
    }
    const auto told = std::make_shared<Told>();
    const quintarn::DocumentOpening opening = shell.openDocument(file, [told](const std::string& why) {
        const std::lock_guard lock(told->mutex);
        told->failures.push_back(why);
        told->changed.notify_all();
    });
    std::cout << nameOf(opening.result) << (opening.why.empty() ? "" : ": " + opening.why) << std::endl;
    std::unique_lock lock(told->mutex);
    told->changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return !told->failures.empty(); });
    for (const std::string& why : told->failures) {
        std::cout << "told: " << why << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: shell_probe open|offer <file> [verb] | document <folder> <file> <seconds>\n";
        return 2;
    }
    const std::string command = argv[1];
    quintarn::PosixShell shell;
    if (command == "open") {
        const quintarn::ShellRequest request{argc > 3 ? argv[3] : "Open", argv[2], "", "", 1};
        std::cout << nameOf(quintarn::ProgramLauncher(shell).open(request)) << "\n";
        return 0;
    }
    if (command == "offer") {
        std::cout << (shell.offerOpenWith(argv[2]) ? "offered" : "none") << "\n";
        return 0;
    }
    if (command == "document" && argc == 5) {
        return openAsReelkilnDoes(shell, argv[2], argv[3], std::atoi(argv[4]));
    }
    return 2;
}

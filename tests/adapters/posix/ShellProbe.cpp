// Runs the launcher over the Linux shell once in a process of its own, so that a test can give it exactly the
// desktop it wants (data folders, session bus): GIO reads those once per process.
//   shell_probe open <file> [verb]   prints Started, NoAssociation or Failed
//   shell_probe offer <file>         prints offered or none
#include "adapters/posix/PosixShell.h"
#include "services/ProgramLauncher.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: shell_probe open|offer <file> [verb]\n";
        return 2;
    }
    const std::string command = argv[1];
    quintarn::PosixShell shell;
    if (command == "open") {
        const quintarn::ShellRequest request{argc > 3 ? argv[3] : "Open", argv[2], "", "", 1};
        switch (quintarn::ProgramLauncher(shell).open(request)) {
        case quintarn::ShellOpenResult::Started:
            std::cout << "Started\n";
            break;
        case quintarn::ShellOpenResult::NoAssociation:
            std::cout << "NoAssociation\n";
            break;
        case quintarn::ShellOpenResult::Failed:
            std::cout << "Failed\n";
            break;
        }
        return 0;
    }
    if (command == "offer") {
        std::cout << (shell.offerOpenWith(argv[2]) ? "offered" : "none") << "\n";
        return 0;
    }
    return 2;
}

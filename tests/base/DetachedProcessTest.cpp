/*
 * Tests DetachedProcess::start in two ways. A bash script records what the started program
 * inherited, and a table of programs that cannot start checks the errno reported for each. The
 * script writes a .part file and renames it, so waitForFile only sees the marker complete. Before
 * starting it, the caller puts a pipe on standard input, blocks one signal, ignores another and
 * leaves a descriptor open without close-on-exec, then restores all of them before asserting.
 */
#include "base/posix/DetachedProcess.h"

#include "support/FileContents.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace quintarn {
namespace {

namespace fs = std::filesystem;
using testing::readLines;
using testing::waitForFile;
using testing::writeFile;

// A descriptor number no test runner uses; left open without close-on-exec by the test.
constexpr int kLeakedDescriptor = 57;

TEST(DetachedProcess, TheProgramInheritsNoDescriptorsSignalsOrInput)
{
    testing::TemporaryFolder folder;
    const fs::path marker = folder.path() / "marker";
    const fs::path script = folder.path() / "record.sh";
    // bash, as dash would reset the signal mask and hide an inherited one. grep reads its own
    // status: bash hands its children the mask and dispositions it was started with.
    writeFile(script,
              "#!/bin/bash\n"
              "out='" +
                  marker.string() +
                  "'\n"
                  "{ readlink /proc/$$/fd/0;\n"
                  "  if [ -e /proc/$$/fd/" +
                  std::to_string(kLeakedDescriptor) +
                  " ]; then echo leaked; else echo closed; fi;\n"
                  "  grep -E '^(SigBlk|SigIgn)' /proc/self/status; } > \"$out.part\"\n"
                  "mv \"$out.part\" \"$out\"\n",
              fs::perms::owner_all);

    // The caller ignores one signal, blocks another, holds a descriptor open across exec and reads
    // its standard input from a pipe.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousAction {};
    ASSERT_EQ(::sigaction(SIGUSR2, &ignore, &previousAction), 0);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t previousMask;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previousMask), 0);
    // dup2 leaves the copy without close-on-exec, so descriptor 57 would reach a program started
    // by a plain exec.
    ASSERT_EQ(::dup2(STDERR_FILENO, kLeakedDescriptor), kLeakedDescriptor);
    int inputPipe[2];
    ASSERT_EQ(::pipe(inputPipe), 0);
    // Standard input is saved so it can be restored after start, and the pipe's read end takes its
    // place meanwhile.
    const int savedInput = ::dup(STDIN_FILENO);
    ASSERT_GE(savedInput, 0);
    ASSERT_EQ(::dup2(inputPipe[0], STDIN_FILENO), STDIN_FILENO);

    const std::error_code error = DetachedProcess::start({script.string()});

    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ::close(inputPipe[0]);
    ::close(inputPipe[1]);
    ::close(kLeakedDescriptor);
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGUSR2, &previousAction, nullptr);
    // Checked only once the caller's state is restored, because a failing ASSERT returns from the
    // test at once and would leave the pipe, mask and handler in place.
    ASSERT_FALSE(error) << error.message();
    ASSERT_TRUE(waitForFile(marker));
    const auto lines = readLines(marker);
    ASSERT_EQ(lines.size(), 4u);
    // Standard input reads /dev/null rather than the pipe, and descriptor 57 did not survive into
    // the program.
    EXPECT_EQ(lines[0], "/dev/null");
    EXPECT_EQ(lines[1], "closed");
    // Both masks read all zeros, so nothing is blocked or ignored, although the caller had SIGUSR1
    // blocked and SIGUSR2 ignored.
    EXPECT_EQ(lines[2], "SigBlk:\t0000000000000000");
    EXPECT_EQ(lines[3], "SigIgn:\t0000000000000000");
}

TEST(DetachedProcess, WhyAProgramDidNotStartIsReported)
{
    testing::TemporaryFolder folder;
    const fs::path program = folder.path() / "program.sh";
    writeFile(program, "#!/bin/sh\nexit 0\n", fs::perms::owner_all);
    const fs::path noProgram = folder.path() / "picture.jpg";
    // The explicit length keeps all 18 bytes. The file is executable but has no #! line, so exec
    // refuses it with ENOEXEC.
    writeFile(noProgram, std::string("\xff\xd8\xff\xe0 not a program", 18), fs::perms::owner_all);
    const fs::path noInterpreter = folder.path() / "no interpreter.sh";
    // The script exists, but its #! names a missing interpreter, which exec reports as ENOENT just
    // like a missing file.
    writeFile(noInterpreter, "#!/nonexistent/interpreter\n", fs::perms::owner_all);

    const struct {
        std::string what;
        std::vector<std::string> arguments;
        std::string workingFolder;
        int expectedErrno;
    } cases[] = {
        {"no such file", {(folder.path() / "missing").string()}, "", ENOENT},
        {"a bare name found nowhere in PATH", {"quintarn-no-such-program-anywhere"}, "", ENOENT},
        {"executable but no program", {noProgram.string()}, "", ENOEXEC},
        {"the interpreter is missing", {noInterpreter.string()}, "", ENOENT},
        {"a folder", {folder.path().string()}, "", EACCES},
        {"the working folder is missing", {program.string()}, (folder.path() / "gone").string(), ENOENT},
        {"no arguments at all", {}, "", EINVAL},
    };
    for (const auto& c : cases) {
        // The error's numeric value must equal the errno the table gives for each case; a bare
        // name is looked up through PATH.
        const std::error_code error = DetachedProcess::start(c.arguments, c.workingFolder);
        EXPECT_EQ(error.value(), c.expectedErrno) << c.what << ": " << error.message();
    }
}

}  // namespace
}  // namespace quintarn

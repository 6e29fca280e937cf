// The launcher over the Linux shell, starting real programs. Documents and the application chooser need a
// controlled desktop and are exercised in ShellDesktopTest.
#include "adapters/posix/PosixShell.h"
#include "services/ProgramLauncher.h"
#include "support/FileContents.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quintarn {
namespace {

namespace fs = std::filesystem;
using testing::readLines;
using testing::waitForFile;
using testing::writeFile;

// --- Starting programs -------------------------------------------------------------------------------

class PosixShellProgramTest : public ::testing::Test {
protected:
    // A program that records its pid, parent, working directory and arguments in `marker`, then,
    // if told to, waits until a line can be read from the fifo `release` before it finishes.
    fs::path writeRecorder(const fs::path& script, const fs::path& marker,
                           const std::optional<fs::path>& release = std::nullopt)
    {
        for (const auto& path : {marker, release.value_or(marker)}) {
            EXPECT_EQ(path.string().find('\''), std::string::npos) << "the script quotes this path";
        }
        std::string text = "#!/bin/sh\n"
                           "out='" +
                           marker.string() +
                           "'\n"
                           "{ echo \"$$\"; echo \"$PPID\"; pwd; echo \"$#\"; for a in \"$@\"; do printf "
                           "'%s\\n' \"$a\"; done; } > \"$out.part\"\n"
                           "mv \"$out.part\" \"$out\"\n";
        if (release) {
            text += "read -r line < '" + release->string() +
                    "'\n"
                    "echo finished > '" +
                    marker.string() + ".finished'\n";
        }
        fs::create_directories(script.parent_path());
        writeFile(script, text, fs::perms::owner_all);
        return script;
    }

    void TearDown() override
    {
        // A program that a failed test left waiting on its fifo is ended here.
        for (const auto& pid : waitingPrograms) {
            ::kill(pid, SIGTERM);
        }
    }

    testing::TemporaryFolder folder;
    // A folder name with spaces, quotes and letters beyond ASCII.
    fs::path awkwardFolder = folder.path() / "it's a \"test\" – été";
    std::vector<pid_t> waitingPrograms;
    PosixShell shell;
    ProgramLauncher launcher{shell};
};

TEST_F(PosixShellProgramTest, LauncherStartsTheProgramDetachedAndDoesNotWaitForIt)
{
    const fs::path marker = folder.path() / "marker";
    const fs::path release = folder.path() / "release";
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    const fs::path script = writeRecorder(awkwardFolder / "run me \"now\".sh", marker, release);

    // As the end of a run starts the companion.
    launcher.RunShellExecute("Open", script.string(), "", "", 1);
    ASSERT_TRUE(waitForFile(marker));
    const auto lines = readLines(marker);
    ASSERT_GE(lines.size(), 4u);
    const pid_t programPid = std::stoi(lines[0]);
    waitingPrograms.push_back(programPid);

    // Still running, blocked on its fifo: open() returned without waiting for it.
    EXPECT_FALSE(fs::exists(marker.string() + ".finished"));
    EXPECT_EQ(::kill(programPid, 0), 0);
    // Not our child (nothing left to reap, no zombie), and in a session of its own.
    EXPECT_NE(std::stoi(lines[1]), ::getpid());
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_NE(::getsid(programPid), ::getsid(0));
    // No parameters, our working directory.
    EXPECT_EQ(lines[2], fs::current_path().string());
    EXPECT_EQ(lines[3], "0");

    // Let it finish.
    const int writer = ::open(release.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "go\n", 3), 3);
    ::close(writer);
    EXPECT_TRUE(waitForFile(marker.string() + ".finished"));
    waitingPrograms.clear();
}

TEST_F(PosixShellProgramTest, ParametersAndWorkingDirectoryReachTheProgramWithoutAShell)
{
    const fs::path marker = folder.path() / "marker";
    const fs::path script = writeRecorder(awkwardFolder / "record.sh", marker);
    const fs::path workingFolder = awkwardFolder / "work dir";
    fs::create_directories(workingFolder);
    const fs::path trap = folder.path() / "pwned";

    const std::string parameters =
        "plain \"two words\" 'single' $(touch " + trap.string() + ") `touch " + trap.string() + "` ; > x";
    ASSERT_EQ(launcher.open({"open", script.string(), parameters, workingFolder.string(), 1}),
              ShellOpenResult::Started);
    ASSERT_TRUE(waitForFile(marker));
    const auto lines = readLines(marker);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], workingFolder.string());
    const std::vector<std::string> expected = ProgramLauncher::splitParameters(parameters);
    EXPECT_EQ(lines[3], std::to_string(expected.size()));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), expected);
    EXPECT_EQ(expected[1], "two words");
    EXPECT_FALSE(fs::exists(trap));
    EXPECT_FALSE(fs::exists(workingFolder / "x"));
}

TEST_F(PosixShellProgramTest, OpenInAnyCaseAndTheEmptyVerbStartTheProgram)
{
    int number = 0;
    for (const std::string verb : {"Open", "open", "OPEN", ""}) {
        const fs::path marker = folder.path() / ("marker-" + std::to_string(++number));
        const fs::path script =
            writeRecorder(awkwardFolder / ("verb " + std::to_string(number) + ".sh"), marker);
        EXPECT_EQ(launcher.open({verb, script.string(), "", "", 1}), ShellOpenResult::Started) << verb;
        EXPECT_TRUE(waitForFile(marker)) << verb;
    }
}

TEST_F(PosixShellProgramTest, WhatCannotBeStartedFailsQuietly)
{
    const fs::path marker = folder.path() / "marker";
    const fs::path script = writeRecorder(awkwardFolder / "record.sh", marker);
    const fs::path noInterpreter = awkwardFolder / "no interpreter.sh";
    writeFile(noInterpreter, "#!/nonexistent/interpreter\n", fs::perms::owner_all);

    const struct {
        std::string what;
        ShellRequest request;
    } cases[] = {
        {"missing file", {"Open", (awkwardFolder / "Reelkiln").string(), "", "", 1}},
        {"missing folder", {"Open", (folder.path() / "nowhere" / "Reelkiln").string(), "", "", 1}},
        {"no file at all", {"Open", "", "", "", 1}},
        {"another verb", {"print", script.string(), "", "", 1}},
        {"another verb", {"runas", script.string(), "", "", 1}},
        {"working folder missing", {"Open", script.string(), "", (folder.path() / "gone").string(), 1}},
        {"interpreter missing", {"Open", noInterpreter.string(), "", "", 1}},
    };
    for (const auto& c : cases) {
        ShellOpenResult result = ShellOpenResult::Started;
        EXPECT_NO_THROW(result = launcher.open(c.request)) << c.what;
        EXPECT_EQ(result, ShellOpenResult::Failed) << c.what;
    }
    // None of them ran the program (a started one would write its marker within moments; 3 s
    // of polling gives a loaded machine time to show it), and none left a child behind.
    EXPECT_FALSE(waitForFile(marker, std::chrono::seconds(3)));
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
}

TEST_F(PosixShellProgramTest, ChooserForAMissingFileIsNotOffered)
{
    EXPECT_FALSE(shell.offerOpenWith((folder.path() / "missing").string()));
    EXPECT_FALSE(shell.offerOpenWith(""));
}

}  // namespace
}  // namespace quintarn

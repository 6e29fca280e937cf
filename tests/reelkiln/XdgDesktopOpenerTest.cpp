#include "reelkiln/posix/XdgDesktopOpener.h"

#include "support/TemporaryFolder.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <signal.h>
#include <sstream>
#include <thread>

namespace quintarn::reelkiln {
namespace {

using namespace std::chrono_literals;

// Puts stand-ins for the desktop's openers first on PATH; each writes its arguments and its
// blocked-signal mask to a record file.
class XdgDesktopOpenerTest : public ::testing::Test {
protected:
    XdgDesktopOpenerTest() : oldPath_(std::getenv("PATH"))
    {
        // bin must exist before addOpener writes any script into it.
        std::filesystem::create_directory(bin);
        ::setenv("PATH", (bin.string() + ":" + oldPath_).c_str(), 1);
        ::setenv("OPENER_RECORD", record.c_str(), 1);
    }
    ~XdgDesktopOpenerTest() override
    {
        ::setenv("PATH", oldPath_.c_str(), 1);
        ::unsetenv("OPENER_RECORD");
    }

    void addOpener(const std::string& name)
    {
        const auto script = bin / name;
        std::ofstream(script)
            << "#!/bin/bash\n"  // dash would reset the signal mask and hide an inherited one
               "PATH=/usr/bin:/bin\n"
               "{ echo \"$0\"; printf '%s\\n' \"$@\"; grep '^SigBlk' /proc/self/status; } "
               "> \"$OPENER_RECORD.tmp\" && mv \"$OPENER_RECORD.tmp\" \"$OPENER_RECORD\"\n";
        // owner_all includes execute; without it the opener could not start the script.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    // The record's lines, once the stand-in has written it (it runs on its own, not waited for).
    std::vector<std::string> recordedLines()
    {
        // After 20 s the loop gives up. An absent record then reads as no lines, and the size
        // assertions report that.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        std::ifstream file(record);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    quintarn::testing::TemporaryFolder folder;
    const std::filesystem::path bin = folder.path() / "bin";
    const std::filesystem::path record = folder.path() / "record";

private:
    std::string oldPath_;
};

TEST_F(XdgDesktopOpenerTest, PassesThePathAsOneArgumentWithSignalsUnblocked)
{
    addOpener("xdg-open");
    // Reelkiln blocks its termination signals; the opener must not inherit that.
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    sigset_t previous;
    // SIGTERM is blocked on this thread only while open() runs, so the child is started from a
    // thread with a non-empty mask; the previous mask is restored right after.
    pthread_sigmask(SIG_BLOCK, &terminate, &previous);
    // The name holds spaces and a semicolon, which a shell would split into several commands; the
    // record must show it whole, as the single second line.
    const auto video = folder.path() / "my video; rm -rf x.mp4";

    const std::string problem = XdgDesktopOpener().open(video, {});

    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    EXPECT_EQ(problem, "");
    const auto lines = recordedLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (bin / "xdg-open").string());
    EXPECT_EQ(lines[1], video.string());
    EXPECT_EQ(lines[2], "SigBlk:\t0000000000000000");
}

TEST_F(XdgDesktopOpenerTest, ARelativeNameCannotPassForAnOption)
{
    addOpener("xdg-open");
    EXPECT_EQ(XdgDesktopOpener().open("-v.mp4", {}), "");
    const auto lines = recordedLines();
    ASSERT_GE(lines.size(), 2u);
    // A name starting with '-' is made absolute against the current directory, so the opener gets
    // a path and not a flag.
    EXPECT_EQ(lines[1], (std::filesystem::current_path() / "-v.mp4").string());
}

TEST_F(XdgDesktopOpenerTest, FallsBackToGioAndSaysWhenNothingCanOpen)
{
    ::setenv("PATH", bin.c_str(), 1);  // neither opener anywhere
    // With neither opener on PATH, the message names xdg-open and gives the system's error text.
    EXPECT_EQ(XdgDesktopOpener().open(folder.path(), {}),
              "cannot start the desktop's opener (xdg-open): No such file or directory");

    addOpener("gio");
    // Once gio is added, open() succeeds through it, passing "open" and then the path.
    EXPECT_EQ(XdgDesktopOpener().open(folder.path(), {}), "");
    const auto lines = recordedLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], (bin / "gio").string());
    EXPECT_EQ(lines[1], "open");
    EXPECT_EQ(lines[2], folder.path().string());
}

TEST_F(XdgDesktopOpenerTest, AnOpenerThatFindsNoProgramIsToldQuietly)
{
    struct Case {
        int status;
        std::string told;  // empty: nothing told
    };
    // Each case pairs an exit status with what the callback should hear: nothing for 0, a quiet
    // note for kNoProgramStatus, and the number itself for any other status.
    const Case cases[] = {
        {0, ""},
        {XdgDesktopOpener::kNoProgramStatus, "the desktop's opener found no program for it"},
        {4, "the desktop's opener ended with status 4"}};
    for (const Case& c : cases) {
        // A stand-in that, like xdg-open without a program for the file, talks a lot on both streams.
        const auto script = bin / "xdg-open";
        // The script is rewritten on each pass, so every case runs its own exit status.
        std::ofstream(script)
            << "#!/bin/sh\n"
               "for i in 1 2 3 4 5 6 7 8 9; do echo \"tried opener $i\"; echo \"no $i\" >&2; done\n"
               "exit "
            << c.status << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        std::mutex mutex;
        std::condition_variable toldOrEnded;
        std::optional<std::string> told;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // The callback can run on another thread after open() has returned. It therefore sets told
        // under the mutex and wakes the waiting test.
        const std::string problem = XdgDesktopOpener().open(folder.path(), [&](const std::string& why) {
            const std::lock_guard lock(mutex);
            told = why;
            toldOrEnded.notify_all();
        });
        {
            // The predicate also covers a callback that ran before the wait began, as well as a
            // spurious wake-up.
            std::unique_lock lock(mutex);
            // A success tells nothing: give the stand-in time enough to have ended.
            toldOrEnded.wait_for(lock, c.told.empty() ? 1s : 20s, [&] { return told.has_value(); });
        }
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(problem, "");
        EXPECT_EQ(told.value_or(""), c.told) << c.status;
        EXPECT_EQ(out + err, "") << "the opener's output reached the terminal";
    }
}

}  // namespace
}  // namespace quintarn::reelkiln

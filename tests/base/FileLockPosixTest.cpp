#include "base/FileLock.h"
#include "support/ForkedChild.h"
#include "support/TemporaryFolder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace quintarn::testing {
namespace {

std::string stateName(FileLock::State state)
{
    switch (state) {
    case FileLock::State::Taken:
        return "taken";
    case FileLock::State::HeldByAnother:
        return "held by another";
    case FileLock::State::Unavailable:
        return "unavailable";
    }
    return "?";
}

class FileLockPosixTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    const std::filesystem::path lockFile = folder.path() / ".lock";
};

TEST_F(FileLockPosixTest, AnotherProcessCannotTakeItWhileItIsHeld)
{
    FileLock held(lockFile);
    ASSERT_TRUE(held.taken()) << held.error().message();

    EXPECT_EQ(runInChildProcess([&] { return stateName(FileLock(lockFile).state()); }), "held by another");
    // A second claim in this process is refused as well: one per open of the file.
    FileLock second(lockFile);
    EXPECT_EQ(second.state(), FileLock::State::HeldByAnother);
    EXPECT_FALSE(second.tryAgain());
}

TEST_F(FileLockPosixTest, TheSystemReleasesItWhenTheHolderDies)
{
    // The child takes the claim and is killed holding it: nothing of it runs to give it up.
    const std::string childSaw = runInChildProcess([&] {
        FileLock lock(lockFile);
        if (!lock.taken()) {
            return std::string("not taken");
        }
        ::raise(SIGKILL);
        return std::string("still alive");
    });
    EXPECT_EQ(childSaw, "<child failed: status " + std::to_string(SIGKILL) + ">");  // as waitpid says

    ASSERT_TRUE(std::filesystem::exists(lockFile));  // the file stays, the claim went
    FileLock after(lockFile);
    EXPECT_TRUE(after.taken()) << stateName(after.state());
}

TEST_F(FileLockPosixTest, ReleasedWhenTheHolderGoesAwayAndTakenAgainByTryAgain)
{
    std::optional<FileLock> first(std::in_place, lockFile);
    FileLock waiting(lockFile);
    ASSERT_EQ(waiting.state(), FileLock::State::HeldByAnother);
    first.reset();
    EXPECT_TRUE(waiting.tryAgain());
    EXPECT_EQ(runInChildProcess([&] { return stateName(FileLock(lockFile).state()); }), "held by another");
}

TEST_F(FileLockPosixTest, AProgramStartedMeanwhileHoldsNothing)
{
    FileLock held(lockFile);
    ASSERT_TRUE(held.taken());
    // The descriptor is closed on exec: a program this one starts cannot keep the folder claimed
    // after this one ends.
    const std::string command = "ls -l /proc/self/fd/ | grep -c " + lockFile.filename().string() + " || true";
    const std::string inheritedCount = runInChildProcess([&] {
        FILE* pipe = ::popen(command.c_str(), "r");
        char line[32] = {};
        if (pipe == nullptr || std::fgets(line, sizeof line, pipe) == nullptr) {
            return std::string("?");
        }
        ::pclose(pipe);
        return std::string(line);
    });
    EXPECT_EQ(inheritedCount, "0\n");
}

TEST_F(FileLockPosixTest, AFolderThatCannotHoldTheFileOrALinkInItsPlaceIsUnavailable)
{
    FileLock missingFolder(folder.path() / "missing" / ".lock");
    EXPECT_EQ(missingFolder.state(), FileLock::State::Unavailable);
    EXPECT_EQ(missingFolder.error(), std::errc::no_such_file_or_directory);

    const auto elsewhere = folder.path() / "elsewhere";
    std::filesystem::create_symlink(elsewhere, lockFile);
    FileLock link(lockFile);
    EXPECT_EQ(link.state(), FileLock::State::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
}

}  // namespace
}  // namespace quintarn::testing

/*
 * Tests the file lock against a second claim in this process and against a claim from a separate
 * holder program, whose outcome the test reads from marker files beside the lock file. LockHolder
 * starts that program with the lock file's path, and waitFor polls for the marker it leaves. kill
 * ends it abruptly, so the test can check that the system frees a dead holder's claim. Each test
 * gets its own temporary folder, so neither the lock nor the markers outlive it.
 */
#include "base/FileLock.h"
#include "base/ProgramFolder.h"
#include "base/win32/UniqueHandle.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <windows.h>

namespace quintarn::testing {
namespace {

using namespace std::chrono_literals;

// The holder program beside this test: takes the lock in a process of its own.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& lockFile)
    {
        std::error_code error;
        const auto program = programFolderOfThisProcess(error) / L"quintarn_file_lock_holder.exe";
        // Each path is quoted so that one with spaces stays a single argument. The buffer is
        // passed writable because CreateProcessW may change the command line in place.
        std::wstring commandLine = L"\"" + program.native() + L"\" \"" + lockFile.native() + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started = {};
        // If the program cannot be started, process_ stays empty and started() reports false.
        if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &started)) {
            process_.reset(started.hProcess);
            ::CloseHandle(started.hThread);
        }
    }
    ~LockHolder() { kill(); }

    bool started() const { return process_ != nullptr; }
    // Waits (bounded) for the marker the holder leaves once it has tried.
    static bool waitFor(const std::filesystem::path& marker)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        // The marker is checked once more after the loop, so one that appears right at the
        // deadline still counts.
        return std::filesystem::exists(marker);
    }
    // Ends it as a crash would: nothing of it runs to give the claim up.
    void kill()
    {
        // Acts at most once per process: after reset, the destructor's call does nothing.
        if (process_) {
            ::TerminateProcess(process_.get(), 9);
            ::WaitForSingleObject(process_.get(), 30'000);
            process_.reset();
        }
    }

private:
    UniqueHandle process_;
};

class FileLockWindowsTest : public ::testing::Test {
protected:
    std::filesystem::path marker(const wchar_t* ending) const
    {
        auto path = lockFile;
        path += ending;
        return path;
    }

    TemporaryFolder folder;
    // Declared after folder, so folder exists before this is built from its path.
    const std::filesystem::path lockFile = folder.path() / L".lock";
};

TEST_F(FileLockWindowsTest, AnotherProcessCannotTakeItWhileItIsHeld)
{
    FileLock held(lockFile);
    ASSERT_TRUE(held.taken()) << held.error().message();
    FileLock second(lockFile);
    EXPECT_EQ(second.state(), FileLock::State::HeldByAnother);

    LockHolder other(lockFile);
    ASSERT_TRUE(other.started());
    EXPECT_TRUE(LockHolder::waitFor(marker(L".refused")));
    EXPECT_FALSE(std::filesystem::exists(marker(L".held")));
}

TEST_F(FileLockWindowsTest, TheSystemReleasesItWhenTheHolderDies)
{
    LockHolder other(lockFile);
    ASSERT_TRUE(other.started());
    ASSERT_TRUE(LockHolder::waitFor(marker(L".held")));
    FileLock whileHeld(lockFile);
    EXPECT_EQ(whileHeld.state(), FileLock::State::HeldByAnother);

    other.kill();
    EXPECT_TRUE(whileHeld.tryAgain());
    EXPECT_TRUE(std::filesystem::exists(lockFile));
}

TEST_F(FileLockWindowsTest, AFolderThatIsNotThereIsUnavailable)
{
    FileLock missing(folder.path() / L"missing" / L".lock");
    EXPECT_EQ(missing.state(), FileLock::State::Unavailable);
    EXPECT_TRUE(missing.error());
}

}  // namespace
}  // namespace quintarn::testing

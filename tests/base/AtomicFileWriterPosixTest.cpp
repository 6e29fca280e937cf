// The POSIX file writer when one of its system calls fails: a failure from any of them, even the
// close() that NFS and some FUSE file systems report write errors through, throws, and leaves no
// temporary file, no open descriptor and the older file of that name as it was.
#include "base/AtomicFileWriter.h"
#include "base/OperationError.h"
#include "base/posix/AtomicFileWriterCalls.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace quintarn::testing {
namespace {

namespace fs = std::filesystem;

// Puts the system's calls back however the test ends.
class InjectedCalls {
public:
    explicit InjectedCalls(const AtomicFileWriterCalls& calls) { atomicFileWriterCalls = calls; }
    ~InjectedCalls() { atomicFileWriterCalls = kSystemAtomicFileWriterCalls; }
    InjectedCalls(const InjectedCalls&) = delete;
    InjectedCalls& operator=(const InjectedCalls&) = delete;
};

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

std::size_t openDescriptorCount()
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

enum class Step { Open, Write, Commit };

struct FailingCallCase {
    const char* name;
    AtomicFileWriterCalls calls;
    int errorNumber;
    Step failingStep;
};

void PrintTo(const FailingCallCase& c, std::ostream* out)
{
    *out << c.name;
}

AtomicFileWriterCalls systemCallsBut(void (*change)(AtomicFileWriterCalls&))
{
    AtomicFileWriterCalls calls = kSystemAtomicFileWriterCalls;
    change(calls);
    return calls;
}

const FailingCallCase kFailingCalls[] = {
    {"OpenDenied", systemCallsBut([](AtomicFileWriterCalls& calls) {
         calls.openFile = [](const char*, int, mode_t) {
             errno = EACCES;
             return -1;
         };
     }),
     EACCES, Step::Open},
    {"WriteOverQuota", systemCallsBut([](AtomicFileWriterCalls& calls) {
         calls.writePieces = [](int, const iovec*, int) -> ssize_t {
             errno = EDQUOT;
             return -1;
         };
     }),
     EDQUOT, Step::Write},
    // Linux frees the descriptor even when close() fails, so the failing close closes it too.
    {"CloseReportsAWriteError", systemCallsBut([](AtomicFileWriterCalls& calls) {
         calls.closeFile = [](int fd) {
             ::close(fd);
             errno = EIO;
             return -1;
         };
     }),
     EIO, Step::Commit},
    {"RenameFindsNoSpace", systemCallsBut([](AtomicFileWriterCalls& calls) {
         calls.renameFile = [](const char*, const char*) {
             errno = ENOSPC;
             return -1;
         };
     }),
     ENOSPC, Step::Commit},
};

class AtomicFileWriterFailingCall : public ::testing::TestWithParam<FailingCallCase> {};

TEST_P(AtomicFileWriterFailingCall, ThrowsNamingTheFileAndCauseAndLeavesTheOlderFileAlone)
{
    const FailingCallCase& c = GetParam();
    TemporaryFolder temp;
    const fs::path path = temp.path() / "TimeLapse_001.BMP";
    writeFile(path, "older frame");
    const std::size_t descriptorsBefore = openDescriptorCount();
    const std::string bytes = "newer frame";

    Step reached = Step::Open;
    try {
        const InjectedCalls injected(c.calls);
        AtomicFileWriter writer(path.string());
        reached = Step::Write;
        writer.write(bytes.data(), bytes.size());
        reached = Step::Commit;
        writer.commit();
        ADD_FAILURE() << "the failing call went unnoticed";
    } catch (const OperationError& error) {
        EXPECT_EQ(error.description(), "Cannot write " + path.string() + ": " + std::strerror(c.errorNumber));
        EXPECT_EQ(error.code(), c.errorNumber);
        EXPECT_EQ(reached, c.failingStep);
    }
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"TimeLapse_001.BMP"});
    EXPECT_EQ(fileText(path), "older frame");
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

INSTANTIATE_TEST_SUITE_P(Calls, AtomicFileWriterFailingCall, ::testing::ValuesIn(kFailingCalls),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace quintarn::testing

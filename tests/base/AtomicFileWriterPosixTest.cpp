// The POSIX file writer's system calls: they come in the order that keeps a power cut from leaving
// an empty or partial file under the final name (the bytes flushed before the rename, the folder
// after it), and a failure from any of them, even the fdatasync or close() that NFS and some FUSE
// file systems report write errors through, throws, and leaves no temporary file, no open
// descriptor and the older file of that name as it was.
#include "base/AtomicFileWriter.h"
#include "base/OperationError.h"
#include "base/posix/AtomicFileWriterCalls.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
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
    {"DataFlushFindsADiskError", systemCallsBut([](AtomicFileWriterCalls& calls) {
         calls.flushData = [](int) {
             errno = EIO;
             return -1;
         };
     }),
     EIO, Step::Commit},
    // NFS, and ext4 with delayed allocation, may find the disk full only when the bytes go out.
    {"DataFlushFindsNoSpace", systemCallsBut([](AtomicFileWriterCalls& calls) {
         calls.flushData = [](int) {
             errno = ENOSPC;
             return -1;
         };
     }),
     ENOSPC, Step::Commit},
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

// The calls a writer made, in order, each with what it acted on: "part" for the temporary file,
// the final file's name, the folder's path. Consecutive writes are one entry, as their number
// depends only on how the bytes were cut.
struct CallLog {
    std::vector<std::string> calls;
    std::map<int, std::string> opened;  // descriptor -> "part" or "folder <path>"
    std::string renamedTo;
    off_t sizeWhenDataFlushed = -1;
};

CallLog callLog;

void logCall(const std::string& call)
{
    if (callLog.calls.empty() || callLog.calls.back() != call || call.rfind("write ", 0) != 0) {
        callLog.calls.push_back(call);
    }
}

std::string whatIs(int fd)
{
    const auto found = callLog.opened.find(fd);
    return found == callLog.opened.end() ? "an unknown descriptor" : found->second;
}

// The system's calls, each noted in callLog before it is made.
const AtomicFileWriterCalls kLoggingCalls{
    [](const char* path, int flags, mode_t mode) {
        const int fd = kSystemAtomicFileWriterCalls.openFile(path, flags, mode);
        const std::string what = (flags & O_DIRECTORY) != 0 ? std::string("folder ") + path : "part";
        callLog.opened[fd] = what;
        logCall("open " + what);
        return fd;
    },
    [](int fd, const iovec* pieces, int count) {
        logCall("write " + whatIs(fd));
        return kSystemAtomicFileWriterCalls.writePieces(fd, pieces, count);
    },
    [](int fd) {
        logCall("flush data of " + whatIs(fd));
        struct stat status {};
        ::fstat(fd, &status);
        callLog.sizeWhenDataFlushed = status.st_size;
        return kSystemAtomicFileWriterCalls.flushData(fd);
    },
    [](int fd) {
        logCall("close " + whatIs(fd));
        return kSystemAtomicFileWriterCalls.closeFile(fd);
    },
    [](const char* from, const char* to) {
        logCall("rename part to " + fs::path(to).filename().string());
        return kSystemAtomicFileWriterCalls.renameFile(from, to);
    },
    [](int fd) {
        logCall("flush " + whatIs(fd));
        return kSystemAtomicFileWriterCalls.flushFolder(fd);
    },
};

enum class Fill { Bytes, Pieces, Copy };

struct CallOrderCase {
    const char* name;
    Fill fill;
    bool relativePath;  // the final path names no folder: the current folder holds it
};

void PrintTo(const CallOrderCase& c, std::ostream* out)
{
    *out << c.name;
}

const CallOrderCase kCallOrders[] = {
    {"OneBlockOfBytes", Fill::Bytes, false},
    {"GatheredPieces", Fill::Pieces, false},
    {"CopiedFromAnotherFile", Fill::Copy, false},
    {"NameWithoutFolder", Fill::Bytes, true},
};

// Makes `folder` the current one until the test ends.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path())
    {
        fs::current_path(folder);
    }
    ~CurrentFolder() { fs::current_path(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path previous_;
};

class AtomicFileWriterCallOrder : public ::testing::TestWithParam<CallOrderCase> {};

TEST_P(AtomicFileWriterCallOrder, FlushesTheWholeFileBeforeTheRenameAndTheFolderAfterIt)
{
    const CallOrderCase& c = GetParam();
    TemporaryFolder temp;
    const CurrentFolder current(temp.path());
    const fs::path path = c.relativePath ? fs::path("TimeLapse_001.BMP") : temp.path() / "TimeLapse_001.BMP";
    writeFile(temp.path() / "TimeLapse_001.BMP", "older frame");
    writeFile(temp.path() / "source.bin", "newer frame, copied");
    const std::size_t descriptorsBefore = openDescriptorCount();
    std::string header = "newer ";
    std::string body = "frame, copied";
    callLog = {};
    {
        const InjectedCalls injected(kLoggingCalls);
        AtomicFileWriter writer(path.string());
        if (c.fill == Fill::Bytes) {
            const std::string bytes = header + body;
            writer.write(bytes.data(), bytes.size());
        } else if (c.fill == Fill::Pieces) {
            FilePiece pieces[] = {{header.data(), header.size()}, {body.data(), body.size()}};
            writer.write(pieces);
        } else {
            const int source = ::open((temp.path() / "source.bin").c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(source, 0);
            writer.copyFrom(source, "source.bin");
            ::close(source);
        }
        writer.commit();
    }

    // sendfile() copies without the table's writev.
    std::vector<std::string> expected{"open part"};
    if (c.fill != Fill::Copy) {
        expected.push_back("write part");
    }
    const std::string folder = c.relativePath ? "." : temp.path().string();
    expected.insert(expected.end(), {"flush data of part", "close part", "rename part to TimeLapse_001.BMP",
                                     "open folder " + folder, "flush folder " + folder});
    EXPECT_EQ(callLog.calls, expected);
    EXPECT_EQ(callLog.sizeWhenDataFlushed, static_cast<off_t>(header.size() + body.size()));
    EXPECT_EQ(fileText(temp.path() / "TimeLapse_001.BMP"), "newer frame, copied");
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

INSTANTIATE_TEST_SUITE_P(Fills, AtomicFileWriterCallOrder, ::testing::ValuesIn(kCallOrders),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The folder's flush comes after the rename: the new file is in place whatever it reports.
struct FolderFlushCase {
    const char* name;
    AtomicFileWriterCalls calls;
    int reportedError;  // 0: the file is saved and nothing is reported
};

void PrintTo(const FolderFlushCase& c, std::ostream* out)
{
    *out << c.name;
}

const FolderFlushCase kFolderFlushes[] = {
    // The disk could not keep the name: a power cut may still lose the file.
    {"FlushFindsADiskError", systemCallsBut([](AtomicFileWriterCalls& calls) {
         calls.flushFolder = [](int) {
             errno = EIO;
             return -1;
         };
     }),
     EIO},
    {"NoDescriptorLeftForTheFolder", systemCallsBut([](AtomicFileWriterCalls& calls) {
         calls.openFile = [](const char* path, int flags, mode_t mode) {
             if ((flags & O_DIRECTORY) != 0) {
                 errno = EMFILE;
                 return -1;
             }
             return kSystemAtomicFileWriterCalls.openFile(path, flags, mode);
         };
     }),
     EMFILE},
    // Some file systems cannot flush a folder at all; the file is as safe as they make it.
    {"FileSystemCannotFlushFolders", systemCallsBut([](AtomicFileWriterCalls& calls) {
         calls.flushFolder = [](int) {
             errno = EINVAL;
             return -1;
         };
     }),
     0},
    // A folder one may write in but not read (mode -wx) cannot be opened to be flushed.
    {"FolderNotReadable", systemCallsBut([](AtomicFileWriterCalls& calls) {
         calls.openFile = [](const char* path, int flags, mode_t mode) {
             if ((flags & O_DIRECTORY) != 0) {
                 errno = EACCES;
                 return -1;
             }
             return kSystemAtomicFileWriterCalls.openFile(path, flags, mode);
         };
     }),
     0},
};

class AtomicFileWriterFolderFlush : public ::testing::TestWithParam<FolderFlushCase> {};

TEST_P(AtomicFileWriterFolderFlush, ReportsWhatThreatensTheNewNameAndKeepsTheNewFile)
{
    const FolderFlushCase& c = GetParam();
    TemporaryFolder temp;
    const fs::path path = temp.path() / "TimeLapse_001.BMP";
    writeFile(path, "older frame");
    const std::size_t descriptorsBefore = openDescriptorCount();
    const std::string bytes = "newer frame";

    int reported = 0;
    try {
        const InjectedCalls injected(c.calls);
        AtomicFileWriter writer(path.string());
        writer.write(bytes.data(), bytes.size());
        writer.commit();
    } catch (const OperationError& error) {
        reported = error.code();
        EXPECT_EQ(error.description(),
                  "Cannot write " + path.string() + ": " + std::strerror(c.reportedError));
    }
    EXPECT_EQ(reported, c.reportedError);
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"TimeLapse_001.BMP"});
    EXPECT_EQ(fileText(path), "newer frame");
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AtomicFileWriterFolderFlush, ::testing::ValuesIn(kFolderFlushes),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace quintarn::testing

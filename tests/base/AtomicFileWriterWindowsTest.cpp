// Whole-file writes on Windows: the file appears only once whole, replaces an older one, takes any
// name, and a failure leaves the older one and no temporary file behind.
#include "base/AtomicFileWriter.h"
#include "base/OperationError.h"
#include "base/PathText.h"
#include "base/win32/UniqueHandle.h"
#include "base/win32/WindowsErrorText.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"
#include "support/win32/FileHolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace quintarn {
namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(utf8FromPath(entry.path().filename()));
    }
    return names;
}

using std::chrono::milliseconds;

// Patience on a virtual clock: the pauses only add up, and nothing sleeps.
struct VirtualPatience {
    // Each pause the writer asks for is added to waited instead of slept, so a test can use up the
    // whole kTotal patience at once. The lambda captures this, so the VirtualPatience must outlive
    // any writer given this patience.
    HeldFilePatience patience()
    {
        return HeldFilePatience([this](milliseconds length) { waited += length; }, HeldFilePatience::kTotal);
    }
    milliseconds waited{0};
};

// Writes text in one piece and commits. An OperationError becomes its description and success
// becomes an empty string, so callers compare with "" for success. The writer is destroyed before
// either return, so its destruction has run before the caller inspects the folder. Other exception
// types are not caught.
std::string failureOf(const std::string& path, const std::string& text,
                      HeldFilePatience patience = HeldFilePatience())
{
    try {
        AtomicFileWriter file(path, std::move(patience));
        file.write(text.data(), text.size());
        file.commit();
    } catch (const OperationError& error) {
        return error.description();
    }
    return {};
}

TEST(AtomicFileWriterWindows, WritesGatheredPiecesAndReplacesTheOldFile)
{
    testing::TemporaryFolder temp;
    const auto path = temp.path() / "frame.BMP";
    testing::writeFile(path, "old frame");
    std::string first = "head:";
    std::string large(300 * 1024, 'x');  // larger than one gathered write
    std::string last = ":tail";
    {
        AtomicFileWriter file(utf8FromPath(path));
        std::vector<FilePiece> pieces{
            {first.data(), first.size()}, {large.data(), large.size()}, {last.data(), last.size()}};
        file.write(pieces);
        // Written bytes sit in the temporary until commit, so the target still reads its old
        // contents here.
        EXPECT_EQ(testing::fileText(path), "old frame") << "not replaced before commit";
        file.commit();
    }
    // The file holds 5 bytes of head:, 307200 bytes of x and 5 bytes of :tail in that order,
    // 307210 bytes in all.
    EXPECT_EQ(testing::fileText(path), first + large + last);
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"frame.BMP"});
}

// Explorer shows a dot-named file: the temporary is hidden while it is written, and the frame it
// becomes is not. (Wine reports every dot-named file hidden, so only the second half can fail here.)
TEST(AtomicFileWriterWindows, TheTemporaryIsHiddenAndTheFinishedFileIsNot)
{
    testing::TemporaryFolder temp;
    const auto path = temp.path() / "TimeLapse_001.BMP";
    {
        AtomicFileWriter file(utf8FromPath(path));
        std::string bytes = "frame";
        std::vector<FilePiece> pieces{{bytes.data(), bytes.size()}};
        file.write(pieces);
        // Before commit the folder holds exactly one entry, the temporary. Its name is unknown to
        // the test, so it is taken from the listing.
        const std::vector<std::string> names = namesIn(temp.path());
        ASSERT_EQ(names.size(), 1u);
        const DWORD temporary = ::GetFileAttributesW((temp.path() / names[0]).c_str());
        ASSERT_NE(temporary, INVALID_FILE_ATTRIBUTES);
        EXPECT_NE(temporary & FILE_ATTRIBUTE_HIDDEN, 0u) << names[0];
        file.commit();
    }
    // After commit the final name exists and must not carry the temporary's hidden attribute.
    const DWORD finished = ::GetFileAttributesW(path.c_str());
    ASSERT_NE(finished, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(finished & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(testing::fileText(path), "frame");
}

TEST(AtomicFileWriterWindows, AFailureNamesPathAndCauseAndKeepsTheOldFile)
{
    testing::TemporaryFolder temp;
    const auto path = temp.path() / "frame.BMP";
    testing::writeFile(path, "old frame");
    {
        // Another program holds the file open and lets nobody replace it.
        UniqueHandle held(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        // Opened with share mode 0, so neither a rename over the file nor its deletion can succeed
        // while held is alive.
        ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
        VirtualPatience clock;
        // On the virtual clock the writer's retries pass instantly, and the checks below still run
        // while the handle is open.
        const std::string failure = failureOf(utf8FromPath(path), "new frame", clock.patience());
        // rfind at position 0 returns 0 only when the text starts with the prefix, so this checks
        // that the description begins with the path.
        EXPECT_EQ(failure.rfind("Cannot write " + utf8FromPath(path) + ": ", 0), 0u) << failure;
        // Being strictly longer than the prefix means some cause text follows the colon.
        EXPECT_GT(failure.size(), ("Cannot write " + utf8FromPath(path) + ": ").size())
            << "the cause is given";
    }
    EXPECT_EQ(testing::fileText(path), "old frame");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"frame.BMP"}) << "no temporary file may remain";

    // The Images folder is never created, so the whole description is fixed: the path, then the
    // system's text for ERROR_PATH_NOT_FOUND.
    const auto missing = utf8FromPath(temp.path() / "Images" / "frame.BMP");
    EXPECT_EQ(failureOf(missing, "new frame"),
              "Cannot write " + missing + ": " + windowsErrorText(ERROR_PATH_NOT_FOUND));
}

// A viewer or a scanner holding the older frame open (sharing reading and writing, not deleting)
// refuses the rename over it until it lets go.
TEST(AtomicFileWriterWindows, WaitsForAnotherProgramToLetGoOfTheOldFile)
{
    testing::TemporaryFolder temp;
    const auto path = temp.path() / "TimeLapse_001.BMP";
    testing::writeFile(path, "old frame");
    testing::FileHolder viewer(path, milliseconds(300));
    ASSERT_EQ(viewer.waitUntilHeld(), "held");

    // Real pauses, counted: the other program lets go in its own time.
    milliseconds waited{0};
    // These pauses really sleep, unlike VirtualPatience, so the holder gets wall-clock time to let
    // go between retries. waited adds up what was asked.
    const HeldFilePatience counted(
        [&waited](milliseconds length) {
            waited += length;
            ::Sleep(static_cast<DWORD>(length.count()));
        },
        HeldFilePatience::kTotal);
    EXPECT_EQ(failureOf(utf8FromPath(path), "new frame", counted), "");
    // A positive total shows the first rename was refused. Staying under kTotal shows the write
    // succeeded by retrying, not by running out of patience.
    EXPECT_GT(waited, milliseconds(0)) << "the first rename met the held file";
    EXPECT_LT(waited, HeldFilePatience::kTotal);
    EXPECT_EQ(testing::fileText(path), "new frame");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"TimeLapse_001.BMP"});
}

TEST(AtomicFileWriterWindows, GivesUpOnAFileHeldBeyondItsPatienceAndLeavesNoTemporary)
{
    testing::TemporaryFolder temp;
    const auto path = temp.path() / "TimeLapse_001.BMP";
    testing::writeFile(path, "old frame");
    // This holder is given no time, unlike the 300 ms one above, and the test ends it itself with
    // end().
    testing::FileHolder viewer(path, std::nullopt);
    ASSERT_EQ(viewer.waitUntilHeld(), "held");

    VirtualPatience clock;
    const std::string failure = failureOf(utf8FromPath(path), "new frame", clock.patience());
    // On the virtual clock the writer's pauses sum to exactly kTotal when it gives up.
    EXPECT_EQ(clock.waited, HeldFilePatience::kTotal) << "it waited its whole patience";
    const std::string prefix = "Cannot write " + utf8FromPath(path) + ": ";
    // A refused rename over a held file may come back as either access denied or a sharing
    // violation, and both are accepted.
    EXPECT_TRUE(failure == prefix + windowsErrorText(ERROR_ACCESS_DENIED) ||
                failure == prefix + windowsErrorText(ERROR_SHARING_VIOLATION))
        << failure;
    viewer.end();
    EXPECT_EQ(testing::fileText(path), "old frame");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"TimeLapse_001.BMP"})
        << "no temporary file may remain";
}

TEST(AtomicFileWriterWindows, NamesBeyondTheCodePageAreWrittenAsGiven)
{
    testing::TemporaryFolder temp;
    const std::string folder = utf8FromPath(temp.path());
    const std::string path =
        folder + "\\Caf\xC3\xA9 \xE2\x9C\x93 \xE5\x86\x99\xE7\x9C\x9F.BMP";  // Café ✓ 写真
    // An empty description means the write committed. The file is then found by converting the
    // same UTF-8 name, so a name altered on the way would not be found.
    EXPECT_EQ(failureOf(path, "frame"), "");
    EXPECT_EQ(testing::fileText(pathFromUtf8(path)), "frame");
    EXPECT_EQ(namesIn(temp.path()).size(), 1u);

    // The byte 0xFF never occurs in UTF-8, so this name has no faithful wide-character form.
    const std::string invalid = folder + "\\frame\xFF.BMP";
    EXPECT_EQ(failureOf(invalid, "frame").rfind("Cannot write " + invalid + ": ", 0), 0u)
        << "a name that is no UTF-8 is refused, not changed";
    // Still one entry: the refused name left neither a file nor a temporary.
    EXPECT_EQ(namesIn(temp.path()).size(), 1u);
}

}  // namespace
}  // namespace quintarn

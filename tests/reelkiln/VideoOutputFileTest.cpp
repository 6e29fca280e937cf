#include "reelkiln/VideoOutputFile.h"

#include "reelkiln/ReelkilnError.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

#ifdef _WIN32
#include "base/win32/WindowsErrorText.h"
#include "support/win32/FileHolder.h"

#include <windows.h>
#else
#include "support/ForkedChild.h"

#include <unistd.h>
#endif

namespace quintarn::reelkiln {
namespace {

void writeText(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode, so the file holds exactly the text that fileText later reads back.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

class VideoOutputFileTest : public ::testing::Test {
protected:
    quintarn::testing::TemporaryFolder folder;
    const std::filesystem::path video = folder.path() / "TimeLapse_20250101-120000.mp4";
};

TEST_F(VideoOutputFileTest, WritesBesideTheNameAndRenamesWhenPublished)
{
    VideoOutputFile output(video, ExistingFilePolicy::AddNumber);
    EXPECT_EQ(output.temporaryPath().parent_path(), folder.path());
    EXPECT_TRUE(
        output.temporaryPath().filename().string().starts_with(".TimeLapse_20250101-120000.mp4.part-"));
    // Nothing appears under the final name until publish.
    EXPECT_FALSE(std::filesystem::exists(video));
    writeText(output.temporaryPath(), "video");

    // publish returns the path where the video ended up.
    EXPECT_EQ(output.publish(), video);
    EXPECT_EQ(quintarn::testing::fileText(video), "video");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"TimeLapse_20250101-120000.mp4"});
}

#ifdef _WIN32
// Windows hides nothing for its leading dot: the stand-in is marked hidden while it is written,
// and the video it becomes is not.
TEST_F(VideoOutputFileTest, TheStandInIsHiddenAndTheVideoIsNot)
{
    VideoOutputFile output(video, ExistingFilePolicy::AddNumber);
    writeText(output.temporaryPath(), "video");
    output.hideWhileUnfinished();
    EXPECT_NE(::GetFileAttributesW(output.temporaryPath().c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(output.publish(), video);
    const DWORD attributes = ::GetFileAttributesW(video.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    // The hidden flag does not carry over to the published video.
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(quintarn::testing::fileText(video), "video");
}
#endif

TEST_F(VideoOutputFileTest, AnUnpublishedFileLeavesNothingBehind)
{
    {
        VideoOutputFile output(video, ExistingFilePolicy::AddNumber);
        writeText(output.temporaryPath(), "half a video");
    }
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST_F(VideoOutputFileTest, NeverOverwritesAMadeUpNameButNumbersIt)
{
    writeText(video, "earlier video");
    // numberedVariant(video, 2) is the "_2" name. With the plain name and _2 both taken, publish
    // must pick _3 and leave both earlier files alone.
    writeText(VideoOutputFile::numberedVariant(video, 2), "another earlier video");
    VideoOutputFile output(video, ExistingFilePolicy::AddNumber);
    writeText(output.temporaryPath(), "new video");

    const std::filesystem::path published = output.publish();

    EXPECT_EQ(published, folder.path() / "TimeLapse_20250101-120000_3.mp4");
    EXPECT_EQ(quintarn::testing::fileText(published), "new video");
    EXPECT_EQ(quintarn::testing::fileText(video), "earlier video");
    EXPECT_EQ(quintarn::testing::fileText(VideoOutputFile::numberedVariant(video, 2)),
              "another earlier video");
}

TEST_F(VideoOutputFileTest, TwoVideosFinishingUnderOneNameGetTwoNames)
{
    VideoOutputFile first(video, ExistingFilePolicy::AddNumber);
    VideoOutputFile second(video, ExistingFilePolicy::AddNumber);
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
    writeText(first.temporaryPath(), "first");
    writeText(second.temporaryPath(), "second");

    // The final name is chosen at publish, not when the output is made: the one published first
    // gets the plain name, though it was made second.
    const auto secondName = second.publish();
    const auto firstName = first.publish();

    EXPECT_EQ(secondName, video);
    EXPECT_EQ(firstName, VideoOutputFile::numberedVariant(video, 2));
    EXPECT_EQ(quintarn::testing::fileText(secondName), "second");
    EXPECT_EQ(quintarn::testing::fileText(firstName), "first");
}

TEST_F(VideoOutputFileTest, RefusesAGivenNameThatExists)
{
    writeText(video, "the user's file");
    try {
        // Under Refuse, an existing name makes the constructor throw.
        VideoOutputFile output(video, ExistingFilePolicy::Refuse);
        FAIL() << "an existing file was accepted";
    } catch (const ReelkilnError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot write " + video.string() +
                      ": a file of that name exists, and Reelkiln never replaces one");
    }
    EXPECT_EQ(quintarn::testing::fileText(video), "the user's file");
    EXPECT_EQ(namesIn(folder.path()).size(), 1u);
}

TEST_F(VideoOutputFileTest, RefusesAGivenNameTakenWhileTheVideoWasMade)
{
    {
        VideoOutputFile output(video, ExistingFilePolicy::Refuse);
        writeText(output.temporaryPath(), "new video");
        // The name is taken after the output was made, so publish must check it again rather than
        // replace the file.
        writeText(video, "the user's file");
        EXPECT_THROW(output.publish(), ReelkilnError);
    }
    EXPECT_EQ(quintarn::testing::fileText(video), "the user's file");
    EXPECT_EQ(namesIn(folder.path()).size(), 1u);
}

#ifndef _WIN32
// Links and users: what a POSIX system has; Windows makes links for administrators only.
TEST_F(VideoOutputFileTest, ADanglingLinkCountsAsTaken)
{
    // The link points at nothing, so following it finds no file, yet the name must still count as
    // taken.
    std::filesystem::create_symlink(folder.path() / "nowhere", video);
    EXPECT_THROW(VideoOutputFile(video, ExistingFilePolicy::Refuse), ReelkilnError);
}

#endif

TEST_F(VideoOutputFileTest, SaysWhyAFolderCannotTakeTheVideo)
{
    writeText(folder.path() / "plain-file", "x");
    // Each target comes with a phrase that must follow the "cannot write <target>: " prefix of the
    // message.
    const struct {
        std::filesystem::path target;
        const char* expected;
    } cases[] = {
        {folder.path() / "missing" / "v.mp4", "is not there"},
        {folder.path() / "plain-file" / "v.mp4", "is not a folder"},
        {folder.path(), "it is a folder"},
    };
    for (const auto& c : cases) {
        try {
            VideoOutputFile output(c.target, ExistingFilePolicy::Refuse);
            ADD_FAILURE() << c.target;
        } catch (const ReelkilnError& error) {
            const std::string message = error.what();
            // rfind from position 0 only matches at the start, so this checks the prefix.
            EXPECT_EQ(message.rfind("cannot write " + c.target.string() + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

#ifndef _WIN32
TEST_F(VideoOutputFileTest, SaysWhenAFolderIsReadOnly)
{
    // Run as an ordinary user (nobody, 65534) in a child: root writes into read-only folders. The
    // child keeps root's groups, so the folder is readable, not writable, for everyone.
    using std::filesystem::perms;
    // Read and search for everyone, write for no one.
    std::filesystem::permissions(folder.path(), perms::owner_read | perms::owner_exec | perms::group_read |
                                                    perms::group_exec | perms::others_read |
                                                    perms::others_exec);
    const std::string outcome = quintarn::testing::runInChildProcess([&]() -> std::string {
        // setuid is tried only when running as root; an ordinary user already meets the folder's
        // permissions.
        if (::geteuid() == 0 && ::setuid(65534) != 0) {
            return "<setuid failed>";
        }
        try {
            VideoOutputFile output(video, ExistingFilePolicy::AddNumber);
            return "a read-only folder took a file";
        } catch (const ReelkilnError& error) {
            return error.what();
        }
    });
    // The message ends with the system's text for the refused write.
    EXPECT_EQ(outcome, "cannot write " + video.string() + ": Permission denied");
    EXPECT_TRUE(namesIn(folder.path()).empty());
}
#endif

#ifdef _WIN32
using std::chrono::milliseconds;

// A virus scanner looks at the new video for a moment (sharing reading and writing, not deleting),
// which refuses the stand-in's rename until it lets go.
TEST_F(VideoOutputFileTest, WaitsForAScannerLookingAtTheNewVideo)
{
    milliseconds waited{0};
    // The callback sleeps for real and adds each requested length to waited; kTotal is the whole
    // patience.
    const HeldFilePatience counted(
        [&waited](milliseconds length) {
            waited += length;
            ::Sleep(static_cast<DWORD>(length.count()));
        },
        HeldFilePatience::kTotal);
    VideoOutputFile output(video, ExistingFilePolicy::AddNumber, counted);
    writeText(output.temporaryPath(), "video");
    quintarn::testing::FileHolder scanner(output.temporaryPath(), milliseconds(300));
    ASSERT_EQ(scanner.waitUntilHeld(), "held");

    EXPECT_EQ(output.publish(), video);
    // A wait above zero shows that the first rename met the held file and was tried again.
    EXPECT_GT(waited, milliseconds(0)) << "the first rename met the held file";
    EXPECT_EQ(quintarn::testing::fileText(video), "video");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"TimeLapse_20250101-120000.mp4"});
}

// A scanner that holds the stand-in beyond the patience gets a clear failure; the stand-in is
// removed once it lets go, so nothing unfinished is left.
TEST_F(VideoOutputFileTest, AFileHeldBeyondThePatienceFailsAndLeavesNoStandIn)
{
    std::string failure;
    {
        std::optional<quintarn::testing::FileHolder> scanner;
        milliseconds waited{0};
        // Virtual time: the scanner lets go once the rename's whole patience has passed.
        const HeldFilePatience virtualClock(
            [&](milliseconds length) {
                waited += length;
                // The waits are not real sleeps; the holder lets go only once more than the whole
                // patience has been asked for.
                if (waited > HeldFilePatience::kTotal) {
                    scanner->end();
                }
            },
            HeldFilePatience::kTotal);
        VideoOutputFile output(video, ExistingFilePolicy::AddNumber, virtualClock);
        writeText(output.temporaryPath(), "video");
        // nullopt: the holder keeps the file until end() is called.
        scanner.emplace(output.temporaryPath(), std::nullopt);
        ASSERT_EQ(scanner->waitUntilHeld(), "held");
        try {
            output.publish();
        } catch (const ReelkilnError& error) {
            failure = error.what();
        }
        // Exactly kTotal of waits means waited never went past kTotal, so the callback's release
        // never ran during publish.
        EXPECT_EQ(waited, HeldFilePatience::kTotal) << "the rename waited its whole patience";
    }
    // The failure carries the Windows text for a sharing violation.
    EXPECT_EQ(failure, "cannot write " + video.string() + ": " + windowsErrorText(ERROR_SHARING_VIOLATION));
    // Checked after the scope ends, once the holder and the output are both gone.
    EXPECT_TRUE(namesIn(folder.path()).empty()) << "the stand-in is removed";
}
#endif

TEST(VideoOutputFileNamingTest, NumbersBeforeTheExtension)
{
    // Number 1 gives the plain name; higher numbers go before the extension as "_N", or at the end
    // of a name with no extension.
    EXPECT_EQ(VideoOutputFile::numberedVariant("/v/TimeLapse_1.mp4", 1),
              std::filesystem::path("/v/TimeLapse_1.mp4"));
    EXPECT_EQ(VideoOutputFile::numberedVariant("/v/TimeLapse_1.mp4", 2),
              std::filesystem::path("/v/TimeLapse_1_2.mp4"));
    EXPECT_EQ(VideoOutputFile::numberedVariant("/v/run", 12), std::filesystem::path("/v/run_12"));
}

}  // namespace
}  // namespace quintarn::reelkiln

/*
 * Tests the claim a running copy takes on its program folder. A second claim on the same folder
 * returns null while the first is held, and the folder is free again once the first claim is
 * destroyed. A folder where no lock can be made still yields a claim, in the Unavailable state,
 * with the reason written to the log. Claiming also sweeps the Images subfolder for leftover frame
 * temporaries. The fixture creates that folder and back-dates files against one fixed `now`, and
 * every claim and sweep call is given that same value, so file ages are exact rather than
 * dependent on the clock.
 */
#include "services/ProgramFolderClaim.h"

#include "base/RegularFileTime.h"
#include "support/RecordingMessageBox.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace quintarn::testing {
namespace {

using namespace std::chrono_literals;

class ProgramFolderClaimTest : public ::testing::Test {
protected:
    // The Images folder must exist before writeFile writes into it. Members are initialised before
    // the constructor body runs, so `images` is already set here.
    ProgramFolderClaimTest() { std::filesystem::create_directory(images); }

    void writeFile(const std::string& name, std::chrono::system_clock::duration age)
    {
        const auto path = images / name;
        // The temporary stream is destroyed at the end of this statement, so the content is
        // flushed and the file closed before its time is set; a flush after the time was set would
        // move it again.
        std::ofstream(path) << "frame";
        // The age is counted back from the fixture's `now`: an age of 2min gives a time 120 s
        // before `now`, which the claim later measures against the same `now`.
        setFileModificationTime(
            path, std::chrono::duration_cast<std::chrono::nanoseconds>((now - age).time_since_epoch()));
    }

    TemporaryFolder folder;
    const std::filesystem::path images = folder.path() / "Images";
    // Taken once per test and passed to every claim, so the 59 s and 61 s cases fall on a fixed
    // side of the one-minute limit.
    const std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

TEST_F(ProgramFolderClaimTest, ASecondCopyIsRefusedAndSaysSoWhileTheFirstHoldsTheFolder)
{
    std::ostringstream log;
    const auto first = ProgramFolderClaim::tryClaim(folder.path(), now, log);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->taken());
    // The first claim is still alive here, so this second claim must be refused.
    EXPECT_EQ(ProgramFolderClaim::tryClaim(folder.path(), now, log), nullptr);

    RecordingMessageBox messages;
    ProgramFolderClaim::sayAlreadyRunning(folder.path(), messages);
    ASSERT_EQ(messages.requests().size(), 1u);
    // find must return 0, so the text has to begin with this phrase; the next check only needs the
    // folder path to appear somewhere in it.
    EXPECT_EQ(messages.requests()[0].text.find("Quintarn is already running from this folder"), 0u)
        << messages.requests()[0].text;
    EXPECT_NE(messages.requests()[0].text.find(folder.path().string()), std::string::npos);
    EXPECT_EQ(messages.requests()[0].title, "Quintarn (250 Edition)");
}

TEST_F(ProgramFolderClaimTest, TheFolderIsFreeAgainOnceTheFirstCopyEnds)
{
    std::ostringstream log;
    // reset destroys the claim within this statement, releasing the folder before the next claim
    // is tried.
    ProgramFolderClaim::tryClaim(folder.path(), now, log).reset();
    EXPECT_NE(ProgramFolderClaim::tryClaim(folder.path(), now, log), nullptr);
}

TEST_F(ProgramFolderClaimTest, AFolderWithoutRoomForTheLockRunsUnguardedAndSaysWhy)
{
    std::ostringstream log;
    // The subfolder does not exist, so no lock can be made in it; a claim is still returned, so
    // the program runs without the guard.
    const auto claim = ProgramFolderClaim::tryClaim(folder.path() / "not there", now, log);
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->state(), FileLock::State::Unavailable);
    EXPECT_NE(log.str().find("cannot tell whether another copy runs"), std::string::npos) << log.str();
}

struct SweepCase {
    const char* name;
    std::chrono::seconds age;
    bool removed;
};

// Only the program's own temporaries of frames, and only those no save can still be writing.
TEST_F(ProgramFolderClaimTest, TheClaimSweepsOnlyStaleTemporariesOfFrames)
{
    // Each case gives a name, how long ago it was written, and whether the sweep must remove it.
    // Only names with a leading dot, "TimeLapse_", a frame number from 001 to 999, ".BMP.",
    // sixteen lowercase hex digits and a final ".part", older than a minute, go; the cut lies
    // between 59 s and 61 s.
    const SweepCase cases[] = {
        {".TimeLapse_001.BMP.0123456789abcdef.part", 2min, true},    // left by a killed save
        {".TimeLapse_999.BMP.ffffffffffffffff.part", 24h, true},     // any frame number
        {".TimeLapse_002.BMP.0123456789abcdef.part", 61s, true},     // just over a minute
        {".TimeLapse_003.BMP.0123456789abcdef.part", 10s, false},    // a save may still write it
        {".TimeLapse_004.BMP.0123456789abcdef.part", 59s, false},    // just under a minute
        {"TimeLapse_005.BMP", 2min, false},                          // a frame
        {"TimeLapse_005.BMP.0123456789abcdef.part", 2min, false},    // no leading dot
        {".TimeLapse_006.BMP.part", 2min, false},                    // no random part
        {".TimeLapse_007.BMP.0123456789ABCDEF.part", 2min, false},   // capitals: not drawn so
        {".TimeLapse_008.BMP.0123456789abcde.part", 2min, false},    // 15 digits
        {".TimeLapse_000.BMP.0123456789abcdef.part", 2min, false},   // no frame 0
        {".TimeLapse_1000.BMP.0123456789abcdef.part", 2min, false},  // four digits
        {".holiday.BMP.0123456789abcdef.part", 2min, false},         // the user's own
        {".TimeLapse_009.bmp.0123456789abcdef.part", 2min, false},   // not the program's case
        {".TimeLapse_010.BMP.0123456789abcdef.part.keep", 2min, false},
    };
    // Every file is written before the claim, so a single sweep sees them all.
    for (const SweepCase& sweepCase : cases) {
        writeFile(sweepCase.name, sweepCase.age);
    }
    // A folder of such a name is never the program's.
    std::filesystem::create_directory(images / ".TimeLapse_011.BMP.0123456789abcdef.part");

    std::ostringstream log;
    const auto claim = ProgramFolderClaim::tryClaim(folder.path(), now, log);
    ASSERT_NE(claim, nullptr);

    for (const SweepCase& sweepCase : cases) {
        EXPECT_EQ(!std::filesystem::exists(images / sweepCase.name), sweepCase.removed) << sweepCase.name;
        // Each removed name must also appear in the log, and a kept name must not.
        EXPECT_EQ(log.str().find(sweepCase.name) != std::string::npos, sweepCase.removed) << log.str();
    }
    // The directory carries a sweepable name and an age over a minute, yet must survive.
    EXPECT_TRUE(std::filesystem::is_directory(images / ".TimeLapse_011.BMP.0123456789abcdef.part"));
}

TEST_F(ProgramFolderClaimTest, TheSweepLeavesALinkAndWhatItLeadsTo)
{
    const auto target = folder.path() / "precious.BMP";
    std::ofstream(target) << "keep";
    // The target lies outside Images and is an hour old, so only its link inside Images carries a
    // sweepable name.
    setFileModificationTime(
        target, std::chrono::duration_cast<std::chrono::nanoseconds>((now - 1h).time_since_epoch()));
    const auto link = images / ".TimeLapse_001.BMP.0123456789abcdef.part";
    std::error_code noLinks;
    // The error_code overload reports a system without link rights instead of throwing, so the
    // test can be skipped rather than failed.
    std::filesystem::create_symlink(target, link, noLinks);
    if (noLinks) {
        GTEST_SKIP() << "this system makes no links here: " << noLinks.message();
    }
    // An empty result from the direct sweep is what this test expects when nothing is removed.
    EXPECT_TRUE(ProgramFolderClaim::sweepStaleFrameTemporaries(folder.path(), now).empty());
    // symlink_status checks the link itself; exists on the link path alone would follow it to the
    // target.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(ProgramFolderClaimTest, NoImagesFolderIsNothingToSweep)
{
    // The fixture created Images, so it is removed here to test the sweep without one.
    std::filesystem::remove(images);
    EXPECT_TRUE(ProgramFolderClaim::sweepStaleFrameTemporaries(folder.path(), now).empty());
}

}  // namespace
}  // namespace quintarn::testing

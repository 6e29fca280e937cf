// The record of a run, kept beside its frames for the companion: on disk after every frame.

#include "base/RunRecord.h"

#include "EngineRig.h"
#include "base/FrameFolder.h"
#include "base/PathText.h"
#include "engine/RunRecordKeeper.h"
#include "support/FileContents.h"
#include "support/RunRecordPrinting.h"
#include "support/TemporaryFolder.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quintarn::testing {
namespace {

using namespace std::chrono_literals;

// The codes the system's file writer gives a failed write (errno; GetLastError on Windows).
#ifdef _WIN32
constexpr std::int32_t kDiskFull = 112;    // ERROR_DISK_FULL
constexpr std::int32_t kAccessDenied = 5;  // ERROR_ACCESS_DENIED
#else
constexpr std::int32_t kDiskFull = ENOSPC;
constexpr std::int32_t kAccessDenied = EACCES;
#endif

// 2026-12-18 04:00:00 UTC, where the virtual clock's 0 ms stands on the wall clock.
const RunRecord::Time kRigStart =
    RunRecord::Time(std::chrono::sys_days(std::chrono::year(2026) / std::chrono::December / 18)) + 4h;

// The engine rig in a program folder of its own, with the run record kept in Images/ on a wall
// clock that follows the virtual one.
class RecordedRig {
public:
    RecordedRig()
    {
        std::filesystem::create_directory(folder.path() / "Images");
        rig.camera.setWriteFiles(true);
        rig.engine.setRunRecord(&keeper);
    }

    std::filesystem::path recordFile() const
    {
        return folder.path() / "Images" / pathFromUtf8(FrameFolder::kRunRecordFileName);
    }

    // The record as it is on disk now; fails the test when it is missing or unreadable.
    RunRecord onDisk() const
    {
        const RunRecordFormat::Parse parse = RunRecordFormat::parse(fileText(recordFile()));
        EXPECT_TRUE(parse.record.has_value()) << parse.error;
        return parse.record.value_or(RunRecord{});
    }

    RunRecord::Time at(std::int64_t virtualMs) const
    {
        return kRigStart + std::chrono::milliseconds(virtualMs);
    }

    TemporaryFolder folder;
    EngineRig rig{folder.path()};
    RunRecordKeeper keeper{recordFile(),
                           [this] { return std::chrono::system_clock::time_point(at(rig.clock.nowMs())); }};
};

RunRecord::Frame saved(int number, RunRecord::Time at)
{
    return {number, true, at, FrameLossCause::Camera, {}};
}

RunRecord::Frame lost(int number, RunRecord::Time at, FrameLossCause cause, std::string detail)
{
    return {number, false, at, cause, std::move(detail)};
}

TEST(RunRecordOfARun, IsOnDiskAfterEveryFrameWithWhenEachWasSavedOrWhyItWasLost)
{
    RecordedRig recorded;
    EngineRig& rig = recorded.rig;
    const std::string diskFull = "Cannot write " + rig.framePath(3) + ": No space left on device";
    const std::string cannotWrite = "Cannot write " + rig.framePath(4) + ": Permission denied";
    const std::string cameraGone =
        "Cannot save a frame to " + rig.framePath(5) + ": The camera USB Camera was disconnected";
    rig.camera.failSaveFrameWhen([&](const std::string& path) { return path == rig.framePath(3); }, diskFull,
                                 kDiskFull);
    rig.camera.failSaveFrameWhen([&](const std::string& path) { return path == rig.framePath(4); },
                                 cannotWrite, kAccessDenied);
    rig.camera.failSaveFrameWhen([&](const std::string& path) { return path == rig.framePath(5); },
                                 cameraGone);

    rig.engine.Command1_Click();
    const std::vector<RunRecord::Frame> expected = {
        saved(1, recorded.at(0)),
        saved(2, recorded.at(5'000)),
        lost(3, recorded.at(10'000), FrameLossCause::DiskFull, diskFull),
        lost(4, recorded.at(15'000), FrameLossCause::WriteFailed, cannotWrite),
        lost(5, recorded.at(20'000), FrameLossCause::Camera, cameraGone),
        saved(6, recorded.at(25'000)),
    };
    for (std::size_t frames = 1; frames <= expected.size(); ++frames) {
        // What a kill at this moment leaves: every frame so far, and no end.
        const RunRecord record = recorded.onDisk();
        EXPECT_EQ(record.started, recorded.at(0));
        EXPECT_EQ(record.frames, std::vector<RunRecord::Frame>(expected.begin(),
                                                               expected.begin() + static_cast<long>(frames)))
            << "after frame " << frames;
        EXPECT_FALSE(record.ending.has_value());
        rig.clock.advance(5'000);
    }

    rig.clock.advance(1'500);  // Stop at 31.5 s, with frame 7 saved at 30 s
    std::optional<RunRecord> whenTheCompanionStarts;
    rig.shell.setOnRequest([&](const ShellRequest&) { whenTheCompanionStarts = recorded.onDisk(); });
    rig.engine.Command2_Click();

    ASSERT_TRUE(whenTheCompanionStarts.has_value()) << "the companion was started";
    EXPECT_EQ(whenTheCompanionStarts->frames.size(), 7u);
    EXPECT_EQ(whenTheCompanionStarts->ending, RunRecord::Ending::Stopped);
    EXPECT_EQ(whenTheCompanionStarts->endedAt, recorded.at(31'500));
    EXPECT_EQ(recorded.keeper.storeFailure(), std::nullopt);
}

TEST(RunRecordOfARun, EndsCompleteAtFrame250BeforeTheCompanionStarts)
{
    RecordedRig recorded;
    EngineRig& rig = recorded.rig;
    std::optional<RunRecord> whenTheCompanionStarts;
    rig.shell.setOnRequest([&](const ShellRequest&) { whenTheCompanionStarts = recorded.onDisk(); });

    rig.engine.Command1_Click();
    rig.clock.advance(249 * 5'000);

    ASSERT_TRUE(whenTheCompanionStarts.has_value());
    ASSERT_EQ(whenTheCompanionStarts->frames.size(), 250u);
    EXPECT_EQ(whenTheCompanionStarts->frames.back(), saved(250, recorded.at(249 * 5'000)));
    EXPECT_EQ(whenTheCompanionStarts->ending, RunRecord::Ending::Completed);
    // A Stop after the run's end changes nothing of its record.
    rig.engine.Command2_Click();
    EXPECT_EQ(recorded.onDisk(), *whenTheCompanionStarts);
}

TEST(RunRecordOfARun, ANewStartReplacesTheRecordOfTheRunBefore)
{
    RecordedRig recorded;
    EngineRig& rig = recorded.rig;
    rig.engine.Command1_Click();
    rig.clock.advance(3 * 5'000);
    rig.engine.Command2_Click();
    rig.clock.advance(60'000);

    // Frame 1 of the new run is lost: the camera has gone meanwhile.
    rig.camera.failSaveFrameWhen([](const std::string&) { return true; }, std::string("No camera"));
    rig.engine.Command1_Click();

    const RunRecord record = recorded.onDisk();
    EXPECT_EQ(record.started, recorded.at(75'000));
    EXPECT_EQ(record.frames, std::vector<RunRecord::Frame>{
                                 lost(1, recorded.at(75'000), FrameLossCause::Camera, "No camera")});
    EXPECT_FALSE(record.ending.has_value());
}

TEST(RunRecordOfARun, ARecordThatCannotBeStoredDoesNotStopTheRun)
{
    RecordedRig recorded;
    EngineRig& rig = recorded.rig;
    rig.engine.Command1_Click();
    rig.clock.advance(5'000);
    rig.engine.Command2_Click();
    ASSERT_TRUE(std::filesystem::exists(recorded.recordFile()));

    // The record's name is taken by a folder, which the writer cannot replace.
    std::filesystem::remove(recorded.recordFile());
    std::filesystem::create_directory(recorded.recordFile());
    rig.engine.Command1_Click();
    rig.clock.advance(5'000);

    EXPECT_TRUE(recorded.keeper.storeFailure().has_value());
    EXPECT_TRUE(std::filesystem::is_directory(recorded.recordFile())) << "the folder is the user's";
    EXPECT_EQ(rig.saves.size(), 4u) << "the run goes on without its record";
    EXPECT_EQ(rig.Label1.text(), "3");
}

}  // namespace
}  // namespace quintarn::testing

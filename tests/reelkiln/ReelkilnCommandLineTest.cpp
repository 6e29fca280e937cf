/*
 * Runs the built Reelkiln executable as a child process and checks its exit code, its standard
 * output, its standard error and the files it leaves behind. Each test writes bitmap frames into
 * an Images folder inside a temporary folder. The frames' modification times decide which run is
 * the latest. Videos are checked through probeVideo. Tests that rely on Reelkiln's default Images/
 * and Videos/ folders beside the executable first copy the executable into the temporary folder.
 * Some tests hold a FileLock themselves or send termination signals, to check waiting, cancelling
 * and the cleanup of unfinished files.
 */
#include "TestBitmap.h"
#include "VideoProbe.h"
#include "base/FileLock.h"
#include "reelkiln/EncodingJob.h"
#include "reelkiln/FrameSelector.h"
#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <signal.h>
#include <thread>

namespace quintarn::reelkiln {
namespace {

using namespace std::chrono_literals;
using quintarn::testing::ChildProcess;
using testing::TestBitmap;

// The executable's path comes from the build through the REELKILN_EXECUTABLE macro. Tests that
// need a program folder of their own copy this file rather than run it in place.
const std::filesystem::path reelkiln = REELKILN_EXECUTABLE;
// Every wait on a child process uses this limit. The slow-preset and noise-frame tests must finish
// within it.
constexpr auto processTimeout = 60s;

// Lists every entry directly in the folder, sorted by name, so that two listings compare equal
// regardless of the order the directory yields them in. Subfolders are listed by name and not
// entered.
std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Runs Reelkiln as the scripts and the time-lapse program do: a process of its own.
class ReelkilnCommandLineTest : public ::testing::Test {
protected:
    // Images is made up front. The other folders are left to each test, so tests can check whether
    // Reelkiln creates them.
    ReelkilnCommandLineTest() { std::filesystem::create_directory(images); }

    // A run of `count` grey frames, with frames of an earlier, longer run after it.
    void writeFrames(int count, int width = 24, int height = 16)
    {
        const auto now = std::chrono::system_clock::now();
        // Writes count + 3 frames. Numbers 1..count form the latest run and the three after it are
        // older. With count 10, frames 1..10 get times from now-1h+1s to now-1h+10s and frames
        // 11..13 all get now-5h. Reelkiln then reports them as left out because they are older.
        for (int number = 1; number <= count + 3; ++number) {
            const bool latest = number <= count;
            const auto path = images / FrameSelector::frameFileName(number);
            // Grey level number * 5 makes every frame differ from its neighbours, up to 65 for the
            // largest count used here (13 frames).
            TestBitmap::grey(width, height, static_cast<std::uint8_t>(number * 5)).write(path);
            testing::setModificationTime(path, latest ? now - 1h + number * 1s : now - 5h);
        }
    }

    // Frames of noise: at a slow preset, long enough to be interrupted in the middle.
    void writeNoiseFrames(int count)
    {
        // A fixed seed, so every run writes the same noise. Noise compresses poorly, which keeps
        // the encoder busy long enough to interrupt it.
        std::mt19937 noise(7);
        const auto now = std::chrono::system_clock::now();
        for (int number = 1; number <= count; ++number) {
            TestBitmap bitmap;
            bitmap.width = 320;
            bitmap.height = 240;
            bitmap.colour = [&noise](int, int) {
                // One random byte per pixel. Multiplying it by 3 and 7 wraps around in uint8_t,
                // which gives the three channels different values.
                const auto value = static_cast<std::uint8_t>(noise());
                return testing::Rgb{value, static_cast<std::uint8_t>(value * 3),
                                    static_cast<std::uint8_t>(value * 7)};
            };
            const auto path = images / FrameSelector::frameFileName(number);
            bitmap.write(path);
            // Frames one second apart, all within the last hour, so the whole set is a single
            // latest run with nothing left out.
            testing::setModificationTime(path, now - 1h + number * 1s);
        }
    }

    quintarn::testing::TemporaryFolder folder;
    const std::filesystem::path images = folder.path() / "Images";
};

// The 10 frames at 10 fps give a 1.0 s video with 10 packets at the frames' 24 x 16 size. Standard
// output carries only the saved video's path and a newline. The progress and frame-choice messages
// go to standard error.
TEST_F(ReelkilnCommandLineTest, MakesAVideoWithoutAWindow)
{
    writeFrames(10);
    const auto video = folder.path() / "out.mp4";
    ChildProcess process(reelkiln, {"--no-window", "--input", images.string(), "--output", video.string(),
                                    "--fps", "10", "--quality", "30", "--preset", "veryfast"});

    EXPECT_EQ(process.wait(processTimeout), 0) << process.error();
    EXPECT_EQ(process.output(), video.string() + "\n");
    EXPECT_TRUE(contains(process.error(), "Using 10 frames, TimeLapse_001.BMP to TimeLapse_010.BMP"))
        << process.error();
    EXPECT_TRUE(
        contains(process.error(), "Left out TimeLapse_011.BMP to TimeLapse_013.BMP (3 frames): older than"))
        << process.error();
    EXPECT_TRUE(contains(process.error(), "Encoding frame 10 of 10 (100%)")) << process.error();
    EXPECT_TRUE(contains(process.error(), "video saved: " + video.string())) << process.error();
    const testing::VideoFacts facts = testing::probeVideo(video);
    EXPECT_EQ(facts.codec, "h264");
    EXPECT_EQ(facts.width, 24);
    EXPECT_EQ(facts.height, 16);
    EXPECT_EQ(facts.packetCount, 10);
    // The duration allows 0.01 s either way, against rounding in the container's timestamps.
    EXPECT_NEAR(facts.durationSeconds, 1.0, 0.01);
}

TEST_F(ReelkilnCommandLineTest, ALostFrameDoesNotEndTheVideo)
{
    const auto now = std::chrono::system_clock::now();
    // Frames are 5 s apart with grey levels number * 20, so frame 5 leaves a gap of one number in
    // a run that is otherwise whole.
    for (int number = 1; number <= 10; ++number) {
        if (number != 5) {  // the camera could not deliver frame 5
            const auto path = images / FrameSelector::frameFileName(number);
            TestBitmap::grey(24, 16, static_cast<std::uint8_t>(number * 20)).write(path);
            testing::setModificationTime(path, now - 1h + number * 5s);
        }
    }
    const auto video = folder.path() / "out.mp4";
    ChildProcess process(reelkiln, {"--no-window", "--input", images.string(), "--output", video.string(),
                                    "--preset", "ultrafast"});

    EXPECT_EQ(process.wait(processTimeout), 0) << process.error();
    EXPECT_TRUE(contains(process.error(), "Using 9 frames, TimeLapse_001.BMP to TimeLapse_010.BMP"))
        << process.error();
    EXPECT_TRUE(contains(process.error(), "Missing TimeLapse_005.BMP (1 frame)")) << process.error();
    const testing::VideoFacts facts = testing::probeVideo(video);
    EXPECT_EQ(facts.packetCount, 9);
    // In the order taken: grey levels 20, 40, 60, 80, 120, ... rise from frame to frame.
    ASSERT_EQ(facts.meanLumaOfFrames.size(), 9u);
    // After frame 4 (level 80) comes frame 6 (level 120). The step between indexes 3 and 4 is
    // therefore twice the step between indexes 2 and 3, which shows the lost frame was skipped and
    // not filled with a copy of a neighbour.
    EXPECT_TRUE(std::is_sorted(facts.meanLumaOfFrames.begin(), facts.meanLumaOfFrames.end()));
    EXPECT_GT(facts.meanLumaOfFrames[4] - facts.meanLumaOfFrames[3],
              facts.meanLumaOfFrames[3] - facts.meanLumaOfFrames[2]);
}

TEST_F(ReelkilnCommandLineTest, WithoutADisplayItWorksWithoutAWindow)
{
    writeFrames(3);
    const auto video = folder.path() / "out.mp4";
    // No --no-window here. Emptying DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM leaves no display
    // to open, so Reelkiln must say so and go on without a window.
    ChildProcess process(reelkiln, {"--input", images.string(), "--output", video.string()},
                         {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});

    EXPECT_EQ(process.wait(processTimeout), 0) << process.error();
    EXPECT_TRUE(contains(process.error(), "no display")) << process.error();
    EXPECT_EQ(testing::probeVideo(video).packetCount, 3);
}

// One failing run: the arguments and the expected message are built from the temporary folder's
// path, which is known only once the test runs. expectedError is matched as a part of standard
// error, not as all of it.
struct ExitCase {
    const char* name;
    std::function<std::vector<std::string>(const std::filesystem::path& folder)> arguments;
    int exitCode;
    std::function<std::string(const std::filesystem::path& folder)> expectedError;
};

// Tests are named after their case; gtest shows the name instead of the bytes.
void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.name;
}

// Runs the command-line fixture once per ExitCase, so each case also gets a fresh temporary
// folder.
class ReelkilnExitTest : public ReelkilnCommandLineTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ReelkilnExitTest, GivesTheRightCodeAndMessageAndLeavesNothing)
{
    writeFrames(4);
    // Written before the snapshot so the outputTaken case has a file to refuse to overwrite. The
    // other cases must leave it untouched.
    std::ofstream(folder.path() / "taken.mp4") << "the user's file";
    const std::vector<std::string> arguments = GetParam().arguments(folder.path());
    // The listing is taken after setup, so comparing it after the run shows that a failing run
    // neither adds a file, including an unfinished one, nor removes one.
    const auto before = namesIn(folder.path());
    ChildProcess process(reelkiln, arguments);

    EXPECT_EQ(process.wait(processTimeout), GetParam().exitCode) << process.error();
    EXPECT_TRUE(contains(process.error(), GetParam().expectedError(folder.path()))) << process.error();
    // A failed run prints nothing to standard output, so scripts reading the video path from it
    // get nothing.
    EXPECT_TRUE(process.output().empty()) << process.output();
    EXPECT_EQ(namesIn(folder.path()), before);
}

// The exit codes are 3 for no frames, 1 for output that cannot be written, and 2 for bad
// arguments. badFps and badQuality fail on the option alone, before any input or output is named.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ReelkilnExitTest,
    ::testing::Values(
        ExitCase{"noFrames",
                 [](const auto& f) {
                     // An existing but empty folder, so the run fails on finding no frames and not
                     // on a missing input folder.
                     std::filesystem::create_directory(f / "empty");
                     return std::vector<std::string>{"--no-window", "--input", (f / "empty").string(),
                                                     "--output", (f / "v.mp4").string()};
                 },
                 3, [](const auto& f) { return "Reelkiln: no frames found in " + (f / "empty").string(); }},
        ExitCase{
            "outputFolderMissing",
            [](const auto& f) {
                // The parent folder gone does not exist, so writing fails. The message ends with
                // ": " followed by the reason, which the check leaves open.
                return std::vector<std::string>{"--no-window", "--input", (f / "Images").string(), "--output",
                                                (f / "gone" / "v.mp4").string()};
            },
            1,
            [](const auto& f) { return "Reelkiln: cannot write " + (f / "gone" / "v.mp4").string() + ": "; }},
        ExitCase{"outputTaken",
                 [](const auto& f) {
                     return std::vector<std::string>{"--no-window", "--input", (f / "Images").string(),
                                                     "--output", (f / "taken.mp4").string()};
                 },
                 1, [](const auto&) { return "Reelkiln never replaces one"; }},
        ExitCase{"badFps",
                 [](const auto&) {
                     return std::vector<std::string>{"--no-window", "--fps", "0"};
                 },
                 2,
                 [](const auto&) { return "Reelkiln: --fps needs a whole number from 1 to 120, not \"0\""; }},
        ExitCase{"badQuality",
                 [](const auto&) {
                     return std::vector<std::string>{"--no-window", "--quality", "high"};
                 },
                 2, [](const auto&) { return "Reelkiln: --quality needs a whole number"; }},
        ExitCase{"unknownOption", [](const auto&) { return std::vector<std::string>{"--overwrite"}; }, 2,
                 [](const auto&) { return "unknown option \"--overwrite\"\nTry 'Reelkiln --help'."; }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ReelkilnCommandLineTest, HelpGoesToStandardOutput)
{
    // Help succeeds with exit code 0 and writes nothing to standard error.
    ChildProcess process(reelkiln, {"--help"});
    EXPECT_EQ(process.wait(processTimeout), 0);
    EXPECT_TRUE(process.output().starts_with("Usage: Reelkiln")) << process.output();
    EXPECT_TRUE(process.error().empty()) << process.error();
}

TEST_F(ReelkilnCommandLineTest, TwoStartedAtOnceInTheProgramFolderMakeOneVideo)
{
    // A program folder of our own: Reelkiln takes Images/ and Videos/ beside its executable.
    const auto program = folder.path() / "Reelkiln";
    // A copy inside the temporary folder makes Reelkiln's Images/ and Videos/ defaults resolve
    // there. images is folder/Images, so the noise frames are already in place.
    std::filesystem::copy_file(reelkiln, program);
    // Enough frames of noise that the two encodes would overlap (a double click on Stop).
    writeNoiseFrames(60);

    // Both processes start before either is waited on, so their runs overlap.
    ChildProcess first(program, {"--no-window"});
    ChildProcess second(program, {"--no-window"});
    ASSERT_EQ(first.wait(processTimeout), 0) << first.error();
    ASSERT_EQ(second.wait(processTimeout), 0) << second.error();

    // One encodes; the other waits for it and then names the video it made.
    EXPECT_EQ(first.output(), second.output()) << first.error() << second.error();
    const bool firstWaited = contains(first.error(), "made before");
    const bool secondWaited = contains(second.error(), "made before");
    // Exactly one of the two reports that the video was made before. The other encoded it, and the
    // one that waited never printed encoding progress.
    EXPECT_NE(firstWaited, secondWaited) << first.error() << second.error();
    EXPECT_FALSE(contains((firstWaited ? first : second).error(), "Encoding frame"));
    // The output is the path followed by "\n", so dropping the last character leaves the path.
    const std::filesystem::path video = first.output().substr(0, first.output().size() - 1);
    EXPECT_EQ(video.parent_path(), folder.path() / "Videos");
    // Only the finished video is in Videos, with no hidden unfinished file from the process that
    // waited.
    EXPECT_EQ(namesIn(folder.path() / "Videos"), std::vector<std::string>{video.filename().string()})
        << "one video and nothing unfinished";
    EXPECT_EQ(testing::probeVideo(video).packetCount, 60);
}

TEST_F(ReelkilnCommandLineTest, WaitsWhileAnotherEncodesTheFramesAndCanBeStoppedMeanwhile)
{
    writeFrames(8);
    const auto videos = folder.path() / "Videos";
    std::filesystem::create_directory(videos);
    const std::vector<std::string> arguments{"--no-window", "--input", images.string(), "--preset",
                                             "ultrafast"};
    // Holding the frames' lock file from this test process makes any Reelkiln started now see
    // another encode of these frames in progress.
    auto other = std::make_unique<FileLock>(images / EncodingJob::kFramesLockFileName);
    ASSERT_TRUE(other->taken());

    {
        ChildProcess stopped(reelkiln, arguments);
        // The stopped process must reach the waiting message before the signal, so the signal
        // lands while it waits and not before it started.
        ASSERT_TRUE(stopped.waitForError("waiting until it is done", processTimeout)) << stopped.error();
        stopped.sendSignal(SIGTERM);
        // 128 + signal number is the exit code for ending on that signal, as shells report it: 143
        // for SIGTERM.
        EXPECT_EQ(stopped.wait(processTimeout), 128 + SIGTERM) << stopped.error();
        EXPECT_FALSE(contains(stopped.error(), "Encoding frame")) << stopped.error();
    }

    ChildProcess waiting(reelkiln, arguments);
    ASSERT_TRUE(waiting.waitForError(
        "Another Reelkiln is making a video of these frames; waiting until it is done", processTimeout))
        << waiting.error();
    EXPECT_FALSE(contains(waiting.error(), "Encoding frame")) << waiting.error();
    // Releasing the lock lets the waiting process go on. No video of these frames exists, so it
    // encodes all 8 frames itself.
    other.reset();  // the other one is done (here: made nothing)
    ASSERT_EQ(waiting.wait(processTimeout), 0) << waiting.error();
    EXPECT_EQ(testing::probeVideo(waiting.output().substr(0, waiting.output().size() - 1)).packetCount, 8);
}

// At its start Reelkiln removes from its videos' folder the stand-ins that killed encodes left,
// and nothing else.
TEST_F(ReelkilnCommandLineTest, SweepsStaleStandInsOfVideosOnly)
{
    const auto program = folder.path() / "Reelkiln";
    std::filesystem::copy_file(reelkiln, program);
    const auto videos = folder.path() / "Videos";
    std::filesystem::create_directory(videos);
    // removed tells whether Reelkiln should delete the file. The cases vary one thing each from a
    // removable name: age, leading dot, tag length, suffix, extension.
    struct Case {
        const char* name;
        std::chrono::seconds age;
        bool removed;
    };
    const Case cases[] = {
        {".TimeLapse_20250101-120000.mp4.part-a1B2c3", 2min, true},  // a killed encode's
        {".holiday.mp4.part-zzzzzz", 24h, true},                     // a name given with --output
        {".TimeLapse_20250101-120001.mp4.part-a1B2c3", 10s, false},  // may be written right now
        {"TimeLapse_20250101-120000.mp4", 2min, false},              // a video
        {"TimeLapse_20250101-120000.mp4.part-a1B2c3", 2min, false},  // no leading dot
        {".TimeLapse_20250101-120000.mp4.part-a1B2", 2min, false},   // a short tag
        {".TimeLapse_20250101-120000.mp4.part-a1B2c3.txt", 2min, false},
        {".TimeLapse_20250101-120000.mkv.part-a1B2c3", 2min, false},  // not Reelkiln's
        {".notes.part-a1B2c3", 2min, false},
    };
    // Each file's modification time is set to now minus its age, so the 10 s case is too recent to
    // remove and the 2 min and 24 h cases are old enough.
    const auto now = std::chrono::system_clock::now();
    for (const Case& entry : cases) {
        std::ofstream(videos / entry.name) << "video";
        testing::setModificationTime(videos / entry.name, now - entry.age);
    }
    // An old stand-in that a live encode holds (here: this process) stays too.
    const auto held = videos / ".TimeLapse_20250101-120002.mp4.part-HeLd00";
    std::ofstream(held) << "video";
    testing::setModificationTime(held, now - 1h);
    // The lock stays held until the test ends, so it covers the whole run of the child process.
    const FileLock holding(held);
    ASSERT_TRUE(holding.taken());

    // No Images folder exists beside the copy, so the run ends with exit code 3 right after the
    // sweep.
    ChildProcess process(program, {"--no-window"});  // no frames: it ends at once
    EXPECT_EQ(process.wait(processTimeout), 3) << process.error();
    for (const Case& entry : cases) {
        EXPECT_EQ(!std::filesystem::exists(videos / entry.name), entry.removed) << entry.name;
        // Every removal is reported on standard error as "removed " plus the file's name and a
        // comma, and nothing else is reported.
        EXPECT_EQ(contains(process.error(), std::string("removed ") + entry.name + ","), entry.removed)
            << process.error();
    }
    EXPECT_TRUE(std::filesystem::exists(held));
}

TEST_F(ReelkilnCommandLineTest, StartedTwiceOnTheSameFramesMakesOneVideo)
{
    const auto program = folder.path() / "Reelkiln";
    std::filesystem::copy_file(reelkiln, program);
    writeFrames(8);

    // The second run starts only after the first has ended, so this checks reuse of a finished
    // video rather than waiting.
    ChildProcess first(program, {"--no-window"});
    ASSERT_EQ(first.wait(processTimeout), 0) << first.error();
    ChildProcess again(program, {"--no-window"});
    ASSERT_EQ(again.wait(processTimeout), 0) << again.error();

    EXPECT_EQ(again.output(), first.output());
    EXPECT_TRUE(contains(again.error(), "the video of these frames was made before: " +
                                            first.output().substr(0, first.output().size() - 1)))
        << again.error();
    EXPECT_FALSE(contains(again.error(), "Encoding frame")) << again.error();
    // The repeated run added no second video.
    EXPECT_EQ(namesIn(folder.path() / "Videos").size(), 1u);

    // A name given on the command line always gets a video of its own.
    const auto named = folder.path() / "named.mp4";
    // With --output the earlier video is not reused, and all 8 frames are encoded into the named
    // file.
    ChildProcess withName(program, {"--no-window", "--output", named.string()});
    ASSERT_EQ(withName.wait(processTimeout), 0) << withName.error();
    EXPECT_EQ(testing::probeVideo(named).packetCount, 8);

    // A run that went on has a video still to make.
    const auto path = images / FrameSelector::frameFileName(9);
    // writeFrames(8) already wrote frame 9 as an old frame. Rewriting it with a time one second
    // after frame 8 makes it part of the latest run, which is now 9 frames with no video yet.
    TestBitmap::grey(24, 16, 200).write(path);
    testing::setModificationTime(path, std::chrono::system_clock::now() - 1h + 9s);  // right after 008
    ChildProcess afterMoreFrames(program, {"--no-window"});
    ASSERT_EQ(afterMoreFrames.wait(processTimeout), 0) << afterMoreFrames.error();
    EXPECT_NE(afterMoreFrames.output(), first.output());
    // A second video is added beside the first, which stays.
    EXPECT_EQ(namesIn(folder.path() / "Videos").size(), 2u);
}

TEST_F(ReelkilnCommandLineTest, SmoothsFlickerOnRequest)
{
    writeFrames(12);
    const auto video = folder.path() / "smooth.mp4";
    // The deflicker count is given in the --name=value form. The run keeps all 12 frames.
    ChildProcess process(reelkiln, {"--no-window", "--input", images.string(), "--output", video.string(),
                                    "--preset", "ultrafast", "--deflicker=3"});

    EXPECT_EQ(process.wait(processTimeout), 0) << process.error();
    EXPECT_TRUE(
        contains(process.error(), "Smoothing flicker: each frame's brightness is evened out over 3 frames"))
        << process.error();
    EXPECT_EQ(testing::probeVideo(video).packetCount, 12);
}

TEST_F(ReelkilnCommandLineTest, AnInterruptedRunLeavesNothing)
{
    // Eighty 320 x 240 noise frames at the veryslow preset take long enough that the signal
    // arrives in the middle of encoding.
    writeNoiseFrames(80);
    const auto output = folder.path() / "Videos";
    std::filesystem::create_directory(output);

    // SIGTERM and SIGINT both cancel. They give exit codes 143 and 130.
    for (const int signal : {SIGTERM, SIGINT}) {
        ChildProcess process(reelkiln, {"--no-window", "--input", images.string(), "--output",
                                        (output / "v.mp4").string(), "--preset", "veryslow"});
        // Waits until encoding has visibly begun, so the signal interrupts an encode and not the
        // frame selection.
        ASSERT_TRUE(process.waitForError("Encoding frame", processTimeout)) << process.error();
        process.sendSignal(signal);
        EXPECT_EQ(process.wait(processTimeout), 128 + signal) << process.error();
        EXPECT_TRUE(contains(process.error(), "cancelled: no video was saved")) << process.error();
        // The output folder is empty after each signal: no finished video and no unfinished file.
        EXPECT_TRUE(namesIn(output).empty());
    }
}

TEST_F(ReelkilnCommandLineTest, TheWindowStoppedWhileEncodingLeavesNothingAndEnds)
{
    // As the time-lapse program starts it: no arguments, a window, its own program folder.
    const auto program = folder.path() / "Reelkiln";
    std::filesystem::copy_file(reelkiln, program);
    // 300 noise frames at the default settings, so encoding is still under way when the signal is
    // sent.
    writeNoiseFrames(300);
    const auto videos = folder.path() / "Videos";
    // No arguments at all, as the time-lapse program starts it. The offscreen platform lets the
    // window open without a display.
    ChildProcess process(program, {}, {"QT_QPA_PLATFORM=offscreen"});

    // Encoding is under way once the unfinished file is there.
    const auto deadline = std::chrono::steady_clock::now() + processTimeout;
    // Polls every 20 ms until Videos exists and holds an entry, or until the time limit passes.
    while (!(std::filesystem::exists(videos) && !namesIn(videos).empty()) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_FALSE(namesIn(videos).empty()) << process.error();
    // The first name starts with ".", so the file is still unfinished and the signal arrives
    // mid-encode.
    ASSERT_TRUE(namesIn(videos).front().starts_with(".")) << "still unfinished";
    // A termination signal closes the window, which cancels the video.
    process.sendSignal(SIGTERM);

    EXPECT_EQ(process.wait(processTimeout), 128 + SIGTERM) << process.error();
    // Closing the window removed the unfinished file and left nothing else.
    EXPECT_TRUE(namesIn(videos).empty()) << ::testing::PrintToString(namesIn(videos));
}

}  // namespace
}  // namespace quintarn::reelkiln

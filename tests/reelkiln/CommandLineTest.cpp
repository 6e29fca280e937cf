/*
 * Checks CommandLine::parse on argument vectors. Accepted cases inspect the options, including the
 * defaults, and rejected cases compare the exact error text and require that no options come back.
 * Further tests check that usage names every option and writes folders with this system's
 * separator. The last test checks that ProgramFolderLayout::settingsFor puts Images and Videos
 * under the program folder unless options say otherwise. It also checks that settingsFor sets
 * reuseExistingVideo with default options but not with the fully filled options.
 */
#include "reelkiln/CommandLine.h"

#include "reelkiln/ProgramFolderLayout.h"

#include <gtest/gtest.h>

namespace quintarn::reelkiln {
namespace {

struct AcceptedCase {
    const char* name;
    std::vector<std::string> arguments;
    // check receives the parsed options and makes its own expectations on them.
    std::function<void(const CommandLineOptions&)> check;
};

// Tests are named after their case; gtest shows the name instead of the bytes.
void PrintTo(const AcceptedCase& c, std::ostream* out)
{
    *out << c.name;
}

class CommandLineAcceptsTest : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(CommandLineAcceptsTest, Parses)
{
    const CommandLineParse parsed = CommandLine::parse(GetParam().arguments);
    // A failed parse leaves options empty and explains itself in error, which is printed here.
    ASSERT_TRUE(parsed.options) << parsed.error;
    GetParam().check(*parsed.options);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineAcceptsTest,
    ::testing::Values(
        AcceptedCase{"none",
                     {},
                     [](const CommandLineOptions& o) {
                         // Defaults: no folders, 25 fps, CRF 23, the medium preset, a window
                         // shown, and 0 deflicker frames, meaning deflicker is off.
                         EXPECT_FALSE(o.inputFolder);
                         EXPECT_FALSE(o.outputFile);
                         EXPECT_EQ(o.framesPerSecond, 25);
                         EXPECT_EQ(o.constantRateFactor, 23);
                         EXPECT_EQ(o.preset, "medium");
                         EXPECT_FALSE(o.noWindow);
                         EXPECT_FALSE(o.help);
                         EXPECT_EQ(o.deflickerFrames, 0);
                     }},
        AcceptedCase{"everything",
                     {"--input", "/frames", "--output", "out.mp4", "--fps", "30", "--quality", "18",
                      "--preset", "veryfast", "--no-window"},
                     [](const CommandLineOptions& o) {
                         // Each option here takes its value as the next argument.
                         EXPECT_EQ(o.inputFolder, std::filesystem::path("/frames"));
                         EXPECT_EQ(o.outputFile, std::filesystem::path("out.mp4"));
                         EXPECT_EQ(o.framesPerSecond, 30);
                         EXPECT_EQ(o.constantRateFactor, 18);
                         EXPECT_EQ(o.preset, "veryfast");
                         EXPECT_TRUE(o.noWindow);
                     }},
        AcceptedCase{"valuesAfterEquals",
                     {"--input=/a b/c", "--fps=1", "--quality=0"},
                     [](const CommandLineOptions& o) {
                         // The text after "=" is taken whole, spaces included. 1 fps and quality 0
                         // are the lowest values accepted.
                         EXPECT_EQ(o.inputFolder, std::filesystem::path("/a b/c"));
                         EXPECT_EQ(o.framesPerSecond, 1);
                         EXPECT_EQ(o.constantRateFactor, 0);
                     }},
        AcceptedCase{"highestValues",
                     {"--fps", "120", "--quality", "51"},
                     [](const CommandLineOptions& o) {
                         // The upper limits, 120 fps and 51, are inclusive.
                         EXPECT_EQ(o.framesPerSecond, 120);
                         EXPECT_EQ(o.constantRateFactor, 51);
                     }},
        AcceptedCase{
            "pathWithEqualsSign",
            {"--output", "a=b.mp4"},
            [](const CommandLineOptions& o) { EXPECT_EQ(o.outputFile, std::filesystem::path("a=b.mp4")); }},
        AcceptedCase{"deflickerWithItsDefaultWindow",
                     {"--deflicker", "--no-window"},
                     [](const CommandLineOptions& o) {
                         // A bare --deflicker gives a 5-frame window. A number may follow only
                         // after "=", since a separate argument is not read as its value.
                         EXPECT_EQ(o.deflickerFrames, 5);
                         EXPECT_TRUE(o.noWindow);
                     }},
        AcceptedCase{"deflickerWindows",
                     {"--deflicker=2"},
                     [](const CommandLineOptions& o) { EXPECT_EQ(o.deflickerFrames, 2); }},
        AcceptedCase{"deflickerLargestWindow",
                     {"--deflicker=129"},
                     [](const CommandLineOptions& o) { EXPECT_EQ(o.deflickerFrames, 129); }},
        AcceptedCase{"help", {"--help"}, [](const CommandLineOptions& o) { EXPECT_TRUE(o.help); }},
        AcceptedCase{"shortHelp", {"-h"}, [](const CommandLineOptions& o) { EXPECT_TRUE(o.help); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct RejectedCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* expectedError;
};

// Tests are named after their case; gtest shows the name instead of the bytes.
void PrintTo(const RejectedCase& c, std::ostream* out)
{
    *out << c.name;
}

class CommandLineRejectsTest : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(CommandLineRejectsTest, WithAClearMessage)
{
    const CommandLineParse parsed = CommandLine::parse(GetParam().arguments);
    EXPECT_FALSE(parsed.options);
    // The whole message must match, including the quoted text as given.
    EXPECT_EQ(parsed.error, GetParam().expectedError);
}

// Numbers must be whole numbers in range, so "29.97", "fast" and "" fail alike. An argument
// starting with "--" is never taken as a value. A repeated option, a value on a flag and a bare
// word all fail. For --deflicker, the next argument stays a stray argument.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineRejectsTest,
    ::testing::Values(
        RejectedCase{"zeroFps", {"--fps", "0"}, "--fps needs a whole number from 1 to 120, not \"0\""},
        RejectedCase{"tooManyFps", {"--fps", "121"}, "--fps needs a whole number from 1 to 120, not \"121\""},
        RejectedCase{
            "fractionalFps", {"--fps", "29.97"}, "--fps needs a whole number from 1 to 120, not \"29.97\""},
        RejectedCase{"wordFps", {"--fps", "fast"}, "--fps needs a whole number from 1 to 120, not \"fast\""},
        RejectedCase{"emptyFps", {"--fps="}, "--fps needs a whole number from 1 to 120, not \"\""},
        RejectedCase{"negativeQuality",
                     {"--quality", "-1"},
                     "--quality needs a whole number from 0 (best) to 51 (smallest), not \"-1\""},
        RejectedCase{"qualityTooHigh",
                     {"--quality", "52"},
                     "--quality needs a whole number from 0 (best) to 51 (smallest), not \"52\""},
        RejectedCase{
            "unknownPreset",
            {"--preset", "turbo"},
            "--preset needs one of ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, "
            "veryslow; not \"turbo\""},
        RejectedCase{"missingValueAtEnd", {"--input"}, "--input needs a value"},
        RejectedCase{"optionInPlaceOfValue", {"--output", "--no-window"}, "--output needs a value"},
        RejectedCase{"emptyPath", {"--input="}, "--input needs a value"},
        RejectedCase{"unknownOption", {"--speed", "2"}, "unknown option \"--speed\""},
        RejectedCase{"strayArgument",
                     {"frames"},
                     "unexpected argument \"frames\" (folders and files go after --input and --output)"},
        RejectedCase{"givenTwice", {"--fps", "10", "--fps", "20"}, "--fps is given twice"},
        RejectedCase{"valueOnFlag", {"--no-window=yes"}, "--no-window takes no value"},
        RejectedCase{"deflickerWindowTooSmall",
                     {"--deflicker=1"},
                     "--deflicker needs a whole number of frames from 2 to 129, not \"1\""},
        RejectedCase{"deflickerWindowTooLarge",
                     {"--deflicker=130"},
                     "--deflicker needs a whole number of frames from 2 to 129, not \"130\""},
        RejectedCase{"deflickerWindowIsAWord",
                     {"--deflicker=strong"},
                     "--deflicker needs a whole number of frames from 2 to 129, not \"strong\""},
        RejectedCase{"deflickerWindowOnlyAfterEquals",
                     {"--deflicker", "7"},
                     "unexpected argument \"7\" (folders and files go after --input and --output)"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(CommandLineUsageTest, NamesEveryOption)
{
    const std::string usage = CommandLine::usage();
    // Each option is looked for with its value placeholder, so a renamed placeholder fails too.
    for (const char* option : {"--input DIR", "--output FILE", "--fps N", "--quality CRF", "--preset NAME",
                               "--no-window", "--deflicker[=N]", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

TEST(CommandLineUsageTest, WritesFoldersAsThisSystemsUsersDo)
{
    const std::string usage = CommandLine::usage();
#ifdef _WIN32
    // The folder names are looked for with this system's separator in the places where the usage
    // text mentions them.
    const char* const ours[] = {"Images\\ in its own folder", "Videos\\TimeLapse_", "When Videos\\ already"};
    const char* const foreign = "/";
#else
    const char* const ours[] = {"Images/ in its own folder", "Videos/TimeLapse_", "When Videos/ already"};
    const char* const foreign = "\\";
#endif
    for (const char* folder : ours) {
        EXPECT_NE(usage.find(folder), std::string::npos) << folder << " in\n" << usage;
    }
    // The other system's separator must not appear anywhere in the usage text.
    EXPECT_EQ(usage.find(foreign), std::string::npos) << usage;
}

TEST(ProgramFolderLayoutTest, FillsInTheProgramFoldersPlaces)
{
    CommandLineOptions options;
    // With default options the input is Images under the program folder. The output file stays
    // empty, so the job names one itself in Videos.
    EncodingSettings settings = ProgramFolderLayout::settingsFor(options, "/opt/quintarn");
    EXPECT_EQ(settings.inputFolder, std::filesystem::path("/opt/quintarn/Images"));
    EXPECT_TRUE(settings.outputFile.empty());
    EXPECT_EQ(settings.defaultOutputFolder, std::filesystem::path("/opt/quintarn/Videos"));
    // Started with no video name: the video of the same frames is shown, not made again.
    EXPECT_TRUE(settings.reuseExistingVideo);
    EXPECT_EQ(settings.deflickerFrames, 0);

    // Every option is set, and each one is carried into the settings as given.
    options.deflickerFrames = 9;
    options.inputFolder = "/elsewhere";
    options.outputFile = "/tmp/v.mp4";
    options.framesPerSecond = 12;
    options.constantRateFactor = 30;
    options.preset = "fast";
    settings = ProgramFolderLayout::settingsFor(options, "/opt/quintarn");
    EXPECT_EQ(settings.inputFolder, std::filesystem::path("/elsewhere"));
    EXPECT_EQ(settings.outputFile, std::filesystem::path("/tmp/v.mp4"));
    EXPECT_EQ(settings.framesPerSecond, 12);
    EXPECT_EQ(settings.constantRateFactor, 30);
    EXPECT_EQ(settings.preset, "fast");
    EXPECT_EQ(settings.deflickerFrames, 9);
    // A name given on the command line always gets a new video.
    EXPECT_FALSE(settings.reuseExistingVideo);
}

}  // namespace
}  // namespace quintarn::reelkiln

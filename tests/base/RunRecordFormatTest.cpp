// The run record's text: what the time-lapse program writes, and what Reelkiln makes of any text
// found under the record's name.

#include "base/RunRecord.h"
#include "support/RunRecordPrinting.h"

#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quintarn {
namespace {

using namespace std::chrono_literals;

// A time on 2026-12-18 in UTC, since sys_days counts UTC days; so dayAt(4h + 2min + 15s + 123ms)
// is written as 2026-12-18T04:02:15.123Z.
RunRecord::Time dayAt(std::chrono::milliseconds sinceMidnight)
{
    return RunRecord::Time(std::chrono::sys_days(std::chrono::year(2026) / std::chrono::December / 18)) +
           sinceMidnight;
}

RunRecord sampleRecord()
{
    RunRecord record;
    record.started = dayAt(4h + 2min + 15s + 123ms);
    // Fields run in the order the text shows: frame number, whether it was saved, time, cause and
    // failure text. A saved frame's line carries no cause or text, so these saved entries hold
    // Camera and no text to match what the parse must give back for the record to compare equal.
    record.frames = {
        {1, true, dayAt(4h + 2min + 15s + 402ms), FrameLossCause::Camera, {}},
        {2, false, dayAt(4h + 2min + 20s + 11ms), FrameLossCause::DiskFull,
         "Cannot write /x/Images/TimeLapse_002.BMP: No space left on device"},
        {3, false, dayAt(4h + 2min + 25s + 3ms), FrameLossCause::Camera,
         "Cannot save a frame to /x/Images/TimeLapse_003.BMP: The camera Café 時間 was disconnected"},
        {4, false, dayAt(4h + 2min + 30s), FrameLossCause::WriteFailed, "Cannot write: Permission denied"},
        {5, true, dayAt(4h + 2min + 35s + 999ms), FrameLossCause::Camera, {}},
    };
    // Stopped is written as "stop" at the end of the ended line.
    record.ending = RunRecord::Ending::Stopped;
    record.endedAt = dayAt(4h + 2min + 37s);
    return record;
}

// The exact text write must give. Times always carry three millisecond digits (30s becomes .000),
// and a lost line puts the cause, then one space, then the text.
const char* const kSampleText =
    "Quintarn run record 1\n"
    "started 2026-12-18T04:02:15.123Z\n"
    "saved 1 2026-12-18T04:02:15.402Z\n"
    "lost 2 2026-12-18T04:02:20.011Z disk-full Cannot write "
    "/x/Images/TimeLapse_002.BMP: No space left on device\n"
    "lost 3 2026-12-18T04:02:25.003Z camera Cannot save a frame to "
    "/x/Images/TimeLapse_003.BMP: The camera Café 時間 was disconnected\n"
    "lost 4 2026-12-18T04:02:30.000Z write-failed Cannot write: Permission denied\n"
    "saved 5 2026-12-18T04:02:35.999Z\n"
    "ended 2026-12-18T04:02:37.000Z stop\n";

TEST(RunRecordFormat, WritesLinesAPersonCanReadAndReadsThemBack)
{
    EXPECT_EQ(RunRecordFormat::write(sampleRecord()), kSampleText);
    const RunRecordFormat::Parse parse = RunRecordFormat::parse(kSampleText);
    ASSERT_TRUE(parse.record.has_value()) << parse.error;
    // Parsing the written text must give back a record equal to the one written, field for field.
    EXPECT_EQ(*parse.record, sampleRecord());
}

TEST(RunRecordFormat, AFailureTextBecomesOneBoundedLineOfValidText)
{
    RunRecord record;
    record.started = dayAt(0ms);
    const std::string longText(2000, 'x');
    // Each entry tests one rule: line breaks and tabs each become one space, bytes that are not
    // UTF-8 become one '?' each, and long text is cut to kLongestDetailBytes.
    record.frames = {{1, false, dayAt(1s), FrameLossCause::Camera, "line one\nline two\r\tend"},
                     {2, false, dayAt(2s), FrameLossCause::Camera, std::string("bad \xff\xfe byte")},
                     {3, false, dayAt(3s), FrameLossCause::Camera, longText},
                     // Cut where a three-byte character would not fit whole.
                     {4, false, dayAt(4s), FrameLossCause::Camera, std::string(599, 'y') + "時"}};
    const RunRecordFormat::Parse parse = RunRecordFormat::parse(RunRecordFormat::write(record));
    ASSERT_TRUE(parse.record.has_value()) << parse.error;
    ASSERT_EQ(parse.record->frames.size(), 4u);
    // The \r and \t turn into two spaces, one each, not one space for the pair.
    EXPECT_EQ(parse.record->frames[0].detail, "line one line two  end");
    EXPECT_EQ(parse.record->frames[1].detail, "bad ?? byte");
    EXPECT_EQ(parse.record->frames[2].detail, std::string(RunRecordFormat::kLongestDetailBytes, 'x'));
    // The cut drops the whole three-byte character rather than keep part of it, so the text stays
    // valid UTF-8 and the parser accepts it.
    EXPECT_EQ(parse.record->frames[3].detail, std::string(599, 'y'));
}

struct GoodRecordCase {
    const char* name;
    std::string text;
    // How many frame lines the parse must give, and whether it must find an ended line.
    std::size_t frames;
    bool ended;
};

std::ostream& operator<<(std::ostream& out, const GoodRecordCase& c)
{
    return out << c.name;
}

class GoodRecord : public ::testing::TestWithParam<GoodRecordCase> {};

// The shortest valid record: the version line and the start, with no frames and no ending.
const std::string kHead = "Quintarn run record 1\nstarted 2026-12-18T04:02:15.123Z\n";

// Frames are numbered 1, 2, ... in order, as a record must have them; all share one time, which
// the parser accepts.
std::string savedLines(int count)
{
    std::string text;
    for (int number = 1; number <= count; ++number) {
        text += "saved " + std::to_string(number) + " 2026-12-18T04:02:15.123Z\n";
    }
    return text;
}

// A record with no ended line is still read, since a run killed midway leaves one like that. CRLF
// line ends, a leap day, and a lost frame with empty text after its cause are all accepted.
INSTANTIATE_TEST_SUITE_P(
    Records, GoodRecord,
    ::testing::Values(
        // Started, then killed before frame 1 was taken.
        GoodRecordCase{"NoFrameYet", kHead, 0, false},
        GoodRecordCase{"KilledAfterFrame3", kHead + savedLines(3), 3, false},
        GoodRecordCase{"AllFramesComplete",
                       kHead + savedLines(250) + "ended 2026-12-18T05:02:15.123Z complete\n", 250, true},
        GoodRecordCase{"EditedOnWindows", "Quintarn run record 1\r\nstarted 2026-12-18T04:02:15.123Z\r\n", 0,
                       false},
        GoodRecordCase{"LostWithNoText", kHead + "lost 1 2024-02-29T23:59:59.999Z camera \n", 1, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_P(GoodRecord, IsRead)
{
    const RunRecordFormat::Parse parse = RunRecordFormat::parse(GetParam().text);
    ASSERT_TRUE(parse.record.has_value()) << parse.error;
    EXPECT_EQ(parse.record->frames.size(), GetParam().frames);
    EXPECT_EQ(parse.record->ending.has_value(), GetParam().ended);
}

// error is the exact message the parse must give.
struct HostileRecordCase {
    const char* name;
    std::string text;
    std::string error;
};

std::ostream& operator<<(std::ostream& out, const HostileRecordCase& c)
{
    return out << c.name;
}

class HostileRecord : public ::testing::TestWithParam<HostileRecordCase> {};

INSTANTIATE_TEST_SUITE_P(
    Records, HostileRecord,
    ::testing::Values(
        HostileRecordCase{"Empty", "", "it is empty"},
        HostileRecordCase{"Huge", kHead + std::string(RunRecordFormat::kLargestRecordBytes, '\n'),
                          "it is larger than 256 KiB"},
        HostileRecordCase{"CutShort", kHead + "saved 1 2026-12-18T04:0",
                          "it is cut short: its last line has no end"},
        HostileRecordCase{"NotUtf8", kHead + "lost 1 2026-12-18T04:02:15.123Z camera \xc3\x28\n",
                          "it is not UTF-8 text"},
        HostileRecordCase{"OverlongUtf8", kHead + "lost 1 2026-12-18T04:02:15.123Z camera \xe0\x80\xaf\n",
                          "it is not UTF-8 text"},
        HostileRecordCase{"NotARecord", "#!/bin/sh\nrm -rf ~\n",
                          "line 1: not the first line of a run record"},
        HostileRecordCase{"NewerVersion", "Quintarn run record 2\n",
                          "line 1: a version this program does not read"},
        HostileRecordCase{"NoStart", "Quintarn run record 1\n", "it has no line saying when the run started"},
        HostileRecordCase{"StartWithoutTime", "Quintarn run record 1\nstarted yesterday\n",
                          "line 2: not \"started\" and a time"},
        HostileRecordCase{"FrameZero", kHead + "saved 0 2026-12-18T04:02:15.123Z\n",
                          "line 3: no frame number from 1 to 250"},
        HostileRecordCase{"Frame251", kHead + savedLines(250) + "saved 251 2026-12-18T04:02:15.123Z\n",
                          "line 253: no frame number from 1 to 250"},
        HostileRecordCase{"NegativeFrame", kHead + "saved -1 2026-12-18T04:02:15.123Z\n",
                          "line 3: no frame number from 1 to 250"},
        HostileRecordCase{"HugeFrameNumber", kHead + "saved 99999999999999999999 2026-12-18T04:02:15.123Z\n",
                          "line 3: no frame number from 1 to 250"},
        HostileRecordCase{"LeadingZero", kHead + "saved 01 2026-12-18T04:02:15.123Z\n",
                          "line 3: no frame number from 1 to 250"},
        HostileRecordCase{"FrameSkipped", kHead + savedLines(2) + "saved 4 2026-12-18T04:02:15.123Z\n",
                          "line 5: frame 4 where frame 3 was due"},
        HostileRecordCase{"FrameTwice", kHead + savedLines(2) + "saved 2 2026-12-18T04:02:15.123Z\n",
                          "line 5: frame 2 where frame 3 was due"},
        HostileRecordCase{"NoSuchDay", kHead + "saved 1 2026-02-30T04:02:15.123Z\n", "line 3: no time"},
        HostileRecordCase{"Hour24", kHead + "saved 1 2026-12-18T24:00:00.000Z\n", "line 3: no time"},
        HostileRecordCase{"LocalTime", kHead + "saved 1 2026-12-18T04:02:15.123+01:00\n", "line 3: no time"},
        HostileRecordCase{"UnknownCause", kHead + "lost 1 2026-12-18T04:02:15.123Z gremlins ate it\n",
                          "line 3: no cause (camera, disk-full or write-failed)"},
        HostileRecordCase{"SavedWithText", kHead + "saved 1 2026-12-18T04:02:15.123Z and more\n",
                          "line 3: more after the time of a saved frame"},
        HostileRecordCase{"UnknownLine", kHead + "deleted 1\n", "line 3: not a line of a run record"},
        HostileRecordCase{"LineAfterTheEnd",
                          kHead + "ended 2026-12-18T04:02:15.123Z stop\nsaved 1 2026-12-18T04:02:15.123Z\n",
                          "line 4: after the line that ends the run"},
        HostileRecordCase{"EndedHowNobodyKnows", kHead + "ended 2026-12-18T04:02:15.123Z exploded\n",
                          "line 3: not \"ended\", a time and stop or complete"},
        HostileRecordCase{"LongLine",
                          kHead + "lost 1 2026-12-18T04:02:15.123Z camera " + std::string(2000, 'x') + "\n",
                          "line 3: longer than 1024 bytes"},
        HostileRecordCase{"NulBytes", kHead + std::string("saved 1\0 2026-12-18T04:02:15.123Z\n", 34),
                          "line 3: no frame number from 1 to 250"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A rejected text must give no record at all, not a partial one, and exactly the expected message.
TEST_P(HostileRecord, GivesNoRecordAndSaysWhatIsWrong)
{
    const RunRecordFormat::Parse parse = RunRecordFormat::parse(GetParam().text);
    EXPECT_FALSE(parse.record.has_value());
    EXPECT_EQ(parse.error, GetParam().error);
}

// A frame is lost to DiskFull only when the text is a write of that same frame's path and the code
// is the platform's disk-full error. A write of it that failed any other way, or with -1, is
// WriteFailed; anything else is Camera.
TEST(RunRecordFormat, TheCauseOfAFailedSaveIsTheFileWhenWritingItFailed)
{
    const std::string frame = "/x/Images/TimeLapse_002.BMP";
#ifdef _WIN32
    // The codes are in the platform's own numbering: Windows error codes here, errno values
    // elsewhere.
    const std::int32_t full = 112;  // ERROR_DISK_FULL
    const std::int32_t denied = 5;  // ERROR_ACCESS_DENIED
#else
    const std::int32_t full = ENOSPC;
    const std::int32_t denied = EACCES;
#endif
    EXPECT_EQ(RunRecordFormat::causeOfFailedSave(frame, "Cannot write " + frame + ": No space left", full),
              FrameLossCause::DiskFull);
    EXPECT_EQ(
        RunRecordFormat::causeOfFailedSave(frame, "Cannot write " + frame + ": Permission denied", denied),
        FrameLossCause::WriteFailed);
    EXPECT_EQ(RunRecordFormat::causeOfFailedSave(frame, "Cannot write " + frame + ": Input/output error", -1),
              FrameLossCause::WriteFailed);
    // A picture that never came names the path too, but not as a write of it.
    EXPECT_EQ(RunRecordFormat::causeOfFailedSave(frame, "Cannot save a frame to " + frame + ": gone", full),
              FrameLossCause::Camera);
    // A full disk while writing another path still counts as Camera, since the frame named is not
    // the one written.
    EXPECT_EQ(RunRecordFormat::causeOfFailedSave(frame, "Cannot write /elsewhere: No space left", full),
              FrameLossCause::Camera);
}

}  // namespace
}  // namespace quintarn

/*
 * Turns a run record into text and reads it back, checking every byte of what it reads. write
 * emits the first line, the start, one line per frame and the ending, passing each failure's text
 * through detailLine so it stays on its line. parse walks the text line by line in that same
 * order: a started line first, frames numbered from 1 without gaps, nothing after an ended line.
 * Both directions share the time text and the cause keywords, and parse stops at the first fault
 * with its line number.
 */
#include "base/RunRecord.h"

#include "base/FrameFolder.h"

#include <cerrno>
#include <cstdio>

namespace quintarn {

namespace {

// Windows' error numbers for a full disk (winerror.h), as the Windows file writer reports them.
constexpr std::int32_t kWindowsHandleDiskFull = 39;  // ERROR_HANDLE_DISK_FULL
constexpr std::int32_t kWindowsDiskFull = 112;       // ERROR_DISK_FULL

// The length of the UTF-8 sequence that starts at text[at], or 0 when none valid does (overlong
// forms, surrogates and code points above U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at)
{
    // Casting to unsigned char lets a signed char's high bytes compare against 0x80 and above.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    // 0xC0 and 0xC1 are left out because any two-byte form they start is overlong (below U+0080).
    // Bytes 0x80 to 0xBF are continuation bytes and 0xF5 and up start nothing, so they all fall to
    // the else and give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    // The length is checked against the end before any continuation byte is read, so a lead byte
    // at the very end gives 0 instead of reading past the text.
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) {
            return 0;
        }
        // Example: "é" is C3 A9, giving (0x03 << 6) | 0x29 = 0xE9 with length 2.
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3Fu);
    }
    // Two-byte overlongs were already refused by their lead byte. Here E0 80 80 decodes to 0,
    // below 0x800, and ED A0 80 decodes to the surrogate 0xD800; both are refused.
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF) {
        return 0;
    }
    return length;
}

bool isUtf8(std::string_view text)
{
    // Empty text counts as UTF-8; parse refuses it before asking.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

// A failure's text as one line of a record: control characters become spaces, bytes that are no
// UTF-8 become '?', and it is cut to the longest detail at a character's start.
std::string detailLine(std::string_view text)
{
    std::string line;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text, at);
        // An invalid byte is consumed alone and becomes one '?', so it adds exactly one byte to
        // the line.
        const std::size_t taken = length == 0 ? 1 : length;
        // Stopping at the first character that does not fit keeps the line within 600 bytes and
        // never ends it mid-character. The whole record line then stays under kLongestLineBytes:
        // "lost 999 ", a 24-character time, " write-failed " and 600 bytes make 647.
        if (line.size() + taken > RunRecordFormat::kLongestDetailBytes) {
            break;
        }
        const auto lead = static_cast<unsigned char>(text[at]);
        if (length == 0) {
            line += '?';
        } else if (lead < 0x20 || lead == 0x7F) {
            line += ' ';
        } else {
            line.append(text.substr(at, length));
        }
        at += taken;
    }
    return line;
}

// A whole number of exactly `digits` decimal digits.
std::optional<int> fixedDigits(std::string_view text, std::size_t at, std::size_t digits)
{
    // Callers ask for at most 4 digits, so the value stays within 9999.
    if (at + digits > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A frame number as written: 1 to 3 digits, no leading zero.
std::optional<int> frameNumberText(std::string_view text)
{
    // Refusing "0", "07" and more than three digits gives each number one spelling; the caller
    // checks the range.
    if (text.empty() || text.size() > 3 || text.front() == '0') {
        return std::nullopt;
    }
    return fixedDigits(text, 0, text.size());
}

// Splits off the text up to the next space (or the end).
std::string_view nextWord(std::string_view& rest)
{
    // Two spaces in a row yield an empty word, which the callers refuse as a keyword, number, time
    // or cause.
    const std::size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    // With no space left, the whole rest is the word and rest becomes empty.
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return word;
}

RunRecordFormat::Parse failure(std::size_t lineNumber, const std::string& what)
{
    return {std::nullopt, "line " + std::to_string(lineNumber) + ": " + what};
}

}  // namespace

std::string RunRecordFormat::timeText(RunRecord::Time time)
{
    using namespace std::chrono;
    // floor, not truncation, so a time before the epoch still falls on its own day and the time of
    // day stays between 0 and 24 hours.
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> clock(time - day);
    char text[40];
    // Every field is zero-padded to a fixed width, giving the 24 characters timeOf expects for
    // years 0 to 9999.
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

std::optional<RunRecord::Time> RunRecordFormat::timeOf(std::string_view text)
{
    using namespace std::chrono;
    // YYYY-MM-DDTHH:MM:SS.mmmZ
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || text[23] != 'Z') {
        return std::nullopt;
    }
    const auto yearNumber = fixedDigits(text, 0, 4);
    const auto monthNumber = fixedDigits(text, 5, 2);
    const auto dayNumber = fixedDigits(text, 8, 2);
    const auto hour = fixedDigits(text, 11, 2);
    const auto minute = fixedDigits(text, 14, 2);
    const auto second = fixedDigits(text, 17, 2);
    const auto millisecond = fixedDigits(text, 20, 3);
    // A second of 60 is refused. Month and day are left to date.ok() below, which refuses, for
    // example, 2026-02-30 or month 13.
    if (!yearNumber || !monthNumber || !dayNumber || !hour || !minute || !second || !millisecond ||
        *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    const year_month_day date{year(*yearNumber), month(static_cast<unsigned>(*monthNumber)),
                              day(static_cast<unsigned>(*dayNumber))};
    if (!date.ok()) {
        return std::nullopt;
    }
    return RunRecord::Time(sys_days(date)) + hours(*hour) + minutes(*minute) + seconds(*second) +
           milliseconds(*millisecond);
}

std::string_view RunRecordFormat::causeKeyword(FrameLossCause cause)
{
    switch (cause) {
    case FrameLossCause::DiskFull:
        return "disk-full";
    case FrameLossCause::WriteFailed:
        return "write-failed";
    case FrameLossCause::Camera:
        // Camera, and any value outside the three named, falls through to "camera" after the
        // switch, so every value gets a keyword.
        break;
    }
    return "camera";
}

std::optional<FrameLossCause> RunRecordFormat::causeOf(std::string_view keyword)
{
    // The search goes through causeKeyword, so both directions use the same words.
    for (const FrameLossCause cause :
         {FrameLossCause::Camera, FrameLossCause::DiskFull, FrameLossCause::WriteFailed}) {
        if (keyword == causeKeyword(cause)) {
            return cause;
        }
    }
    return std::nullopt;
}

FrameLossCause RunRecordFormat::causeOfFailedSave(std::string_view framePath, std::string_view description,
                                                  std::int32_t code)
{
    // The prefix must name exactly framePath. A failure naming another path, or this path spelled
    // otherwise, counts as the camera's.
    const std::string writePrefix = "Cannot write " + std::string(framePath) + ": ";
    if (!description.starts_with(writePrefix)) {
        return FrameLossCause::Camera;
    }
#ifdef _WIN32
    const bool full = code == kWindowsDiskFull || code == kWindowsHandleDiskFull;
#else
    (void)kWindowsDiskFull;
    (void)kWindowsHandleDiskFull;
    // EDQUOT, a used-up quota, counts as a full disk too.
    const bool full = code == ENOSPC || code == EDQUOT;
#endif
    return full ? FrameLossCause::DiskFull : FrameLossCause::WriteFailed;
}

std::string RunRecordFormat::write(const RunRecord& record)
{
    std::string text;
    text.append(kFirstLine).append("\n");
    text.append("started ").append(timeText(record.started)).append("\n");
    for (const RunRecord::Frame& frame : record.frames) {
        // Only lost frames get a cause and a detail; a saved line ends after its time, which is
        // what parse requires.
        text.append(frame.saved ? "saved " : "lost ").append(std::to_string(frame.number));
        text.append(" ").append(timeText(frame.at));
        if (!frame.saved) {
            text.append(" ").append(causeKeyword(frame.cause)).append(" ").append(detailLine(frame.detail));
        }
        text.append("\n");
    }
    if (record.ending) {
        text.append("ended ").append(timeText(record.endedAt));
        text.append(*record.ending == RunRecord::Ending::Stopped ? " stop\n" : " complete\n");
    }
    return text;
}

RunRecordFormat::Parse RunRecordFormat::parse(std::string_view text)
{
    // Size is checked first so an oversized input costs no scan. UTF-8 is then checked over the
    // whole text, so every later step sees only valid characters.
    if (text.size() > kLargestRecordBytes) {
        return {std::nullopt, "it is larger than " + std::to_string(kLargestRecordBytes / 1024) + " KiB"};
    }
    if (text.empty()) {
        return {std::nullopt, "it is empty"};
    }
    if (!isUtf8(text)) {
        return {std::nullopt, "it is not UTF-8 text"};
    }
    // Requiring a final line feed means every find('\n') below succeeds, so end is never npos and
    // remove_prefix(end + 1) stays in range. It also refuses a record cut off mid-write.
    if (text.back() != '\n') {
        return {std::nullopt, "it is cut short: its last line has no end"};
    }
    RunRecord record;
    bool started = false;
    std::size_t lineNumber = 0;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        ++lineNumber;
        // The length is measured before the '\r' is dropped, so a CRLF line counts its '\r'.
        if (line.size() > kLongestLineBytes) {
            return failure(lineNumber, "longer than " + std::to_string(kLongestLineBytes) + " bytes");
        }
        if (line.ends_with('\r')) {
            line.remove_suffix(1);  // edited on Windows
        }
        if (lineNumber == 1) {
            if (line != kFirstLine) {
                // The prefix is kFirstLine up to and including its last space, "Quintarn run
                // record ", so a different version number gets its own message.
                const std::string_view prefix = kFirstLine.substr(0, kFirstLine.rfind(' ') + 1);
                return failure(1, line.starts_with(prefix) ? "a version this program does not read"
                                                           : "not the first line of a run record");
            }
            continue;
        }
        // Once an ended line has been read, any further line, even an empty one, fails.
        if (record.ending) {
            return failure(lineNumber, "after the line that ends the run");
        }
        std::string_view words = line;
        const std::string_view keyword = nextWord(words);
        if (!started) {
            // timeOf takes the whole rest of the line, so anything after the time makes it longer
            // than 24 characters and is refused.
            const auto time = timeOf(words);
            if (keyword != "started" || !time) {
                return failure(lineNumber, "not \"started\" and a time");
            }
            record.started = *time;
            started = true;
            continue;
        }
        if (keyword == "ended") {
            const auto time = timeOf(nextWord(words));
            // After the time, the remainder must be exactly "stop" or "complete", with nothing
            // more.
            if (!time || (words != "stop" && words != "complete")) {
                return failure(lineNumber, "not \"ended\", a time and stop or complete");
            }
            record.ending = words == "stop" ? RunRecord::Ending::Stopped : RunRecord::Ending::Completed;
            record.endedAt = *time;
            continue;
        }
        if (keyword != "saved" && keyword != "lost") {
            return failure(lineNumber, "not a line of a run record");
        }
        RunRecord::Frame frame;
        frame.saved = keyword == "saved";
        const auto number = frameNumberText(nextWord(words));
        // frameNumberText stops at 999; this holds the number to the per-run limit.
        if (!number || *number < 1 || *number > FrameFolder::kFramesPerRun) {
            return failure(lineNumber,
                           "no frame number from 1 to " + std::to_string(FrameFolder::kFramesPerRun));
        }
        // Frames must run 1, 2, 3... with no gap or repeat: after two frames the next must be 3.
        const int expected = static_cast<int>(record.frames.size()) + 1;
        if (*number != expected) {
            return failure(lineNumber, "frame " + std::to_string(*number) + " where frame " +
                                           std::to_string(expected) + " was due");
        }
        frame.number = *number;
        const auto time = timeOf(nextWord(words));
        if (!time) {
            return failure(lineNumber, "no time");
        }
        frame.at = *time;
        if (frame.saved) {
            if (!words.empty()) {
                return failure(lineNumber, "more after the time of a saved frame");
            }
        } else {
            const auto cause = causeOf(nextWord(words));
            if (!cause) {
                return failure(lineNumber, "no cause (camera, disk-full or write-failed)");
            }
            frame.cause = *cause;
            // The detail is the rest of the line as it stands and may be empty. It was already
            // checked as UTF-8 and bounded by the line limit.
            frame.detail = std::string(words);
        }
        record.frames.push_back(std::move(frame));
    }
    // Text holding only the first line ends here.
    if (!started) {
        return {std::nullopt, "it has no line saying when the run started"};
    }
    // A record with no ended line comes back with ending empty.
    return {std::move(record), {}};
}

}  // namespace quintarn

/*
 * Writes a record of the frames a video was built from into the MP4's container metadata and reads
 * it back. It also finds an existing video in a folder whose record equals this one. metadata()
 * turns every field into text under the keys below, and readFrom() parses those same keys back.
 * findVideoIn() calls readFrom() on each candidate file and compares the result with operator==.
 */
#include "reelkiln/VideoSourceRecord.h"

#include "base/PathText.h"
#include "reelkiln/FfmpegPointers.h"
#include "reelkiln/FrameSelector.h"

#include <charconv>
#include <system_error>

extern "C" {
#include <libavutil/dict.h>
}

namespace quintarn::reelkiln {

namespace {

// These keys are written by metadata() and read by readFrom(); renaming one makes records in
// videos written earlier unreadable.
constexpr const char* firstFrameKey = "com.quintarn.reelkiln.first_frame";
constexpr const char* firstFrameTimeKey = "com.quintarn.reelkiln.first_frame_time_ns";
constexpr const char* lastFrameKey = "com.quintarn.reelkiln.last_frame";
constexpr const char* lastFrameTimeKey = "com.quintarn.reelkiln.last_frame_time_ns";
constexpr const char* frameCountKey = "com.quintarn.reelkiln.frame_count";
constexpr const char* deflickerKey = "com.quintarn.reelkiln.deflicker_frames";

// Accepts only text that is wholly a decimal number within Number's range. Null, "", " 5", "12x"
// and overflowing values all give nullopt; "-5" parses for signed types.
template <typename Number> std::optional<Number> numberFrom(const char* text)
{
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string_view view(text);
    Number value{};
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (view.empty() || error != std::errc() || end != view.data() + view.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

VideoSourceRecord VideoSourceRecord::of(const FrameSelection& selection, int deflickerFrames)
{
    // front() and back() need at least one used frame.
    const SelectedFrame& first = selection.used.front();
    const SelectedFrame& last = selection.used.back();
    // count() takes the raw tick count of each modification time, which readFrom() gets back as
    // the same integer.
    return {FrameSelector::frameFileName(first.number), first.modified.count(),
            FrameSelector::frameFileName(last.number),  last.modified.count(),
            static_cast<int>(selection.used.size()),    deflickerFrames};
}

std::vector<std::pair<std::string, std::string>> VideoSourceRecord::metadata() const
{
    // Numbers go out as decimal text through to_string, the form numberFrom() accepts back.
    return {{firstFrameKey, firstFrame},
            {firstFrameTimeKey, std::to_string(firstFrameTime)},
            {lastFrameKey, lastFrame},
            {lastFrameTimeKey, std::to_string(lastFrameTime)},
            {frameCountKey, std::to_string(frameCount)},
            {deflickerKey, std::to_string(deflickerFrames)}};
}

std::optional<VideoSourceRecord> VideoSourceRecord::readFrom(const std::filesystem::path& video)
{
    // "file:" keeps a name with a colon a local file (see VideoEncoder).
    const std::string url = "file:" + utf8FromPath(std::filesystem::absolute(video));
    AVFormatContext* opened = nullptr;
    // A file that does not open as media yields no record rather than an error.
    if (avformat_open_input(&opened, url.c_str(), nullptr, nullptr) < 0) {
        return std::nullopt;
    }
    const AvInputFormatContextPtr container(opened);
    // The returned pointers live inside the container's dictionary; they are copied into strings
    // in the return below, while container is still alive.
    const auto text = [&](const char* key) -> const char* {
        const AVDictionaryEntry* entry = av_dict_get(container->metadata, key, nullptr, 0);
        return entry != nullptr ? entry->value : nullptr;
    };
    const char* firstFrame = text(firstFrameKey);
    const char* lastFrame = text(lastFrameKey);
    const auto firstFrameTime = numberFrom<std::int64_t>(text(firstFrameTimeKey));
    const auto lastFrameTime = numberFrom<std::int64_t>(text(lastFrameTimeKey));
    const auto frameCount = numberFrom<int>(text(frameCountKey));
    const auto deflickerFrames = numberFrom<int>(text(deflickerKey));
    // Any key that is missing or not a number, as in a video from another program, means no
    // record.
    if (firstFrame == nullptr || lastFrame == nullptr || !firstFrameTime || !lastFrameTime || !frameCount ||
        !deflickerFrames) {
        return std::nullopt;
    }
    return VideoSourceRecord{firstFrame,     *firstFrameTime, lastFrame,
                             *lastFrameTime, *frameCount,     *deflickerFrames};
}

std::optional<std::filesystem::path> VideoSourceRecord::findVideoIn(const std::filesystem::path& folder) const
{
    std::error_code error;
    // A folder that cannot be opened sets error, so the loop never runs and the result is none. An
    // increment error ends the loop the same way.
    std::filesystem::directory_iterator entries(folder, error);
    std::optional<std::filesystem::path> found;
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        const std::string name = utf8FromPath(path.filename());
        // Unfinished stand-ins are hidden (".name.part-XXXXXX"); only finished videos count.
        std::error_code notRegular;
        // The extension test is case-sensitive, so ".MP4" files are skipped. An entry whose type
        // query fails counts as not regular.
        if (name.starts_with(".") || path.extension() != ".mp4" || !entries->is_regular_file(notRegular)) {
            continue;
        }
        // Of several, the first by name: the oldest of the names Reelkiln makes up.
        if (readFrom(path) == *this && (!found || path < *found)) {
            found = path;
        }
    }
    return found;
}

}  // namespace quintarn::reelkiln

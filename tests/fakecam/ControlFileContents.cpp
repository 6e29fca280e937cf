/*
 * Parses the fake-camera control file into a map from camera id to CameraLine. read loads the
 * whole file and hands the text to parse, which walks it line by line: takeWord splits off the id
 * and then the state word, and the trimmed rest becomes the display name. A line is dropped when
 * isValidId rejects its id or stateNamed does not know its state word, and a later line for an id
 * overwrites the entry. camera answers lookups and falls back to an unplugged line named by
 * defaultDisplayName.
 */
#include "ControlFileContents.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace quintarn::fakecam {

namespace {

// Carriage return counts as a blank, so a line from a file with CRLF endings loses its trailing
// '\r' when trimmed.
constexpr std::string_view blanks = " \t\r";

// Returns a view into the same text with leading and trailing blanks removed; an empty or
// all-blank view gives an empty view, e.g. "  a b \r" gives "a b".
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Splits off the first blank-separated word of `text`, leaving the rest in `text`.
std::string_view takeWord(std::string_view& text)
{
    text = trimmed(text);
    // With no blank after the word, the word is all that is left and `text` becomes empty.
    // Otherwise `text` keeps the blank that ended the word, which the next takeWord or trimmed
    // removes: " cam1 plugged X" gives "cam1" and leaves " plugged X".
    const auto end = text.find_first_of(blanks);
    const std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
    return word;
}

// Matching is exact and case-sensitive, so "Plugged", an empty word or any other word gives
// nullopt and the line is dropped.
std::optional<CameraState> stateNamed(std::string_view name)
{
    if (name == "plugged") {
        return CameraState::Plugged;
    }
    if (name == "stalled") {
        return CameraState::Stalled;
    }
    if (name == "failing") {
        return CameraState::Failing;
    }
    if (name == "unplugged") {
        return CameraState::Unplugged;
    }
    return std::nullopt;
}

}  // namespace

bool ControlFileContents::isValidId(std::string_view id)
{
    if (id.empty()) {
        return false;
    }
    for (const char c : id) {
        // Only ASCII lowercase letters, digits, '_' and '-' pass: "Cam" fails on 'C' and "cam.1"
        // fails on '.'.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

std::string ControlFileContents::defaultDisplayName(std::string_view id)
{
    return "Fake Camera " + std::string(id);
}

ControlFileContents ControlFileContents::parse(std::string_view text)
{
    ControlFileContents contents;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // When no '\n' remains, the rest of the text is the last line, so a file without a final
        // line break still has its last line read.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        // A '#' starts a comment only as the first non-blank character of a line; a '#' later in
        // the line stays part of the display name.
        if (trimmed(line).empty() || trimmed(line).front() == '#') {
            continue;
        }
        const std::string_view id = takeWord(line);
        const std::optional<CameraState> state = stateNamed(takeWord(line));
        if (!isValidId(id) || !state) {
            continue;
        }
        const std::string_view name = trimmed(line);
        // operator[] replaces any existing entry, so for "cam plugged First\ncam stalled Second"
        // only the stalled "Second" line is kept.
        contents.cameras_[std::string(id)] =
            CameraLine{*state, name.empty() ? defaultDisplayName(id) : std::string(name)};
    }
    return contents;
}

ControlFileContents ControlFileContents::read(const std::string& path)
{
    // Binary mode leaves the bytes untranslated; a '\r' before a line break is removed later
    // because it counts as a blank.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // Any failure to open gives empty contents, and camera() then reports every id as
        // unplugged.
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

CameraLine ControlFileContents::camera(const std::string& id) const
{
    // An absent id is not added to the map; the fallback line is built for this call only.
    const auto found = cameras_.find(id);
    if (found == cameras_.end()) {
        return CameraLine{CameraState::Unplugged, defaultDisplayName(id)};
    }
    return found->second;
}

}  // namespace quintarn::fakecam

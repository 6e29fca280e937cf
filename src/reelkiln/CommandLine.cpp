/*
 * Turns Reelkiln's argument list into CommandLineOptions or one error message, and builds the
 * usage text. parse walks the arguments once: it splits "--name=value", refuses a repeated option
 * by recording each name in a set, and takes a value either from after "=" or from the next
 * argument. The first problem found ends the parse, returning no options and a message. Numbers
 * are checked by wholeNumberIn against the bounds in CommandLine and FlickerSmoother, and a preset
 * against the fixed list from presets().
 */
#include "reelkiln/CommandLine.h"

#include "base/PathText.h"
#include "reelkiln/FlickerSmoother.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>

namespace quintarn::reelkiln {

namespace {

// A whole number in [lowest, highest], or none when `text` is anything else.
std::optional<int> wholeNumberIn(const std::string& text, int lowest, int highest)
{
    // from_chars reads no leading space or '+', so " 5" and "+5" fail here; "30fps" stops at 'f'
    // and fails the stop != end test; a value beyond int gives result_out_of_range.
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Example: "0" for --fps parses cleanly but is below lowest 1, so the result is none.
    if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

}  // namespace

const std::vector<std::string>& CommandLine::presets()
{
    // This order is the order in which the --preset error lists the names.
    static const std::vector<std::string> names = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                                   "medium",    "slow",      "slower",   "veryslow"};
    return names;
}

CommandLineParse CommandLine::parse(const std::vector<std::string>& arguments)
{
    CommandLineOptions options;
    // Names are stored without their "=value", so "--fps 30 --fps=30" is caught as a repeat.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only "--" options are split, so "-h=1" stays whole and later fails as an unknown option.
        // "--fps=" gives an empty value, which still counts as given: --no-window then refuses it,
        // and the number check rejects it.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        // Help is neither recorded in the set nor does it stop the loop: it may repeat, any value
        // after "=" is ignored, and the remaining arguments are still checked.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        // A value read at the "next argument" step never reaches this check, because the loop
        // index has already moved past it.
        if (!name.starts_with("-")) {
            return {std::nullopt, "unexpected argument " + inQuotes(name) +
                                      " (folders and files go after --input "
                                      "and --output)"};
        }
        if (!seen.insert(name).second) {
            return {std::nullopt, name + " is given twice"};
        }
        if (name == "--no-window") {
            if (value) {
                return {std::nullopt, "--no-window takes no value"};
            }
            options.noWindow = true;
            continue;
        }
        if (name == "--deflicker") {
            // The window is optional, so it only ever comes after "=": "--deflicker 7" stays two arguments.
            if (!value) {
                // A bare "--deflicker" turns smoothing on with defaultDeflickerFrames (5) frames.
                options.deflickerFrames = defaultDeflickerFrames;
                continue;
            }
            const auto frames =
                wholeNumberIn(*value, FlickerSmoother::smallestWindow, FlickerSmoother::largestWindow);
            if (!frames) {
                return {std::nullopt, "--deflicker needs a whole number of frames from " +
                                          std::to_string(FlickerSmoother::smallestWindow) + " to " +
                                          std::to_string(FlickerSmoother::largestWindow) + ", not " +
                                          inQuotes(*value)};
            }
            options.deflickerFrames = *frames;
            continue;
        }
        const bool takesValue = name == "--input" || name == "--output" || name == "--fps" ||
                                name == "--quality" || name == "--preset";
        if (!takesValue) {
            return {std::nullopt, "unknown option " + inQuotes(name)};
        }
        if (!value) {
            // "--input --fps 30" is a forgotten value, not a folder named "--fps".
            if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) {
                return {std::nullopt, name + " needs a value"};
            }
            // Advancing i consumes the value, so the loop does not read it again as a name.
            value = arguments[++i];
        }
        if (name == "--input" || name == "--output") {
            // An empty value can arrive only as "--input=" or as an empty next argument.
            if (value->empty()) {
                return {std::nullopt, name + " needs a value"};
            }
            (name == "--input" ? options.inputFolder : options.outputFile) = pathFromUtf8(*value);
        } else if (name == "--fps") {
            const auto fps = wholeNumberIn(*value, lowestFramesPerSecond, highestFramesPerSecond);
            if (!fps) {
                return {std::nullopt,
                        "--fps needs a whole number from " + std::to_string(lowestFramesPerSecond) + " to " +
                            std::to_string(highestFramesPerSecond) + ", not " + inQuotes(*value)};
            }
            options.framesPerSecond = *fps;
        } else if (name == "--quality") {
            const auto crf = wholeNumberIn(*value, lowestQuality, highestQuality);
            if (!crf) {
                return {std::nullopt, "--quality needs a whole number from " + std::to_string(lowestQuality) +
                                          " (best) to " + std::to_string(highestQuality) +
                                          " (smallest), not " + inQuotes(*value)};
            }
            options.constantRateFactor = *crf;
        } else {
            // Each call returns the same static vector, so begin() and end() of different calls
            // still belong to one range.
            if (std::find(presets().begin(), presets().end(), *value) == presets().end()) {
                std::string known;
                for (const std::string& preset : presets()) {
                    // The result is "ultrafast, superfast, …, veryslow": a separator goes before
                    // every name except the first.
                    known += (known.empty() ? "" : ", ") + preset;
                }
                return {std::nullopt, "--preset needs one of " + known + "; not " + inQuotes(*value)};
            }
            options.preset = *value;
        }
    }
    // An empty error marks success.
    return {options, {}};
}

std::string CommandLine::usage()
{
    // Folders written the way this system's users write them: Images\ on Windows, Images/ elsewhere.
    const std::string slash(1, static_cast<char>(std::filesystem::path::preferred_separator));
    // The ranges and defaults written here are typed in by hand, not taken from the constants or
    // from CommandLineOptions, so they must change whenever those change. The adjacent literals
    // join into one before "+ slash" is applied.
    return "Usage: Reelkiln [options]\n"
           "Turns the frames of the latest time-lapse run (TimeLapse_001.BMP and the following\n"
           "numbers of the same run) into an H.264 MP4 video. The run's record beside them,\n"
           "TimeLapse_Run.txt, names exactly the frames it saved and why others were lost;\n"
           "without one the frames are told apart by their times.\n"
           "\n"
           "Without options it reads Images" +
           slash +
           " in its own folder, saves the video as\n"
           "Videos" +
           slash +
           "TimeLapse_YYYYMMDD-HHMMSS.mp4 there and shows its progress in a window.\n"
           "When Videos" +
           slash +
           " already holds the video of the same frames, that video is shown\n"
           "instead of making it again; --output always makes a new one.\n"
           "\n"
           "  --input DIR      read the frames from DIR\n"
           "  --output FILE    save the video as FILE (an existing file is never replaced)\n"
           "  --fps N          frames a second, 1 to 120 (default 25)\n"
           "  --quality CRF    x264 quality, 0 (best) to 51 (smallest file); default 23\n"
           "  --preset NAME    x264 speed preset, ultrafast ... veryslow (default medium)\n"
           "  --deflicker[=N]  smooth the flicker of changing exposure: even out each frame's\n"
           "                   brightness over N frames, 2 to 129 (default 5)\n"
           "  --no-window      no window: progress on standard error, the video's path on\n"
           "                   standard output (in a console window in its own characters;\n"
           "                   to a pipe or a file always as UTF-8)\n"
           "  --help           show this text\n"
           "\n"
           "Exit codes: 0 video saved, 1 failed (nothing saved), 2 bad arguments,\n"
           "3 no frames found (or the latest run saved none), 128 + signal number when\n"
           "interrupted (nothing saved).\n";
}

}  // namespace quintarn::reelkiln

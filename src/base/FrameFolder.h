#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace quintarn {

// What the time-lapse program and its companion Reelkiln agree on about the program folder they
// share: the time-lapse program writes each run's frames into the Images folder as
// TimeLapse_001.BMP, TimeLapse_002.BMP, ... with the run's record beside them and starts Reelkiln at
// the end of a run; Reelkiln reads the frames of the latest run from there and puts its videos into
// the Videos folder.
class FrameFolder {
public:
    static constexpr std::string_view kImagesFolderName = "Images";
    static constexpr std::string_view kVideosFolderName = "Videos";
    // The latest run's record, in the Images folder beside its frames: when the run started, each
    // frame saved (and when) or lost (and why), and how the run ended, in the text format of
    // RunRecordFormat (base/RunRecord.h), rewritten whole (write beside, then rename) after every
    // frame. Reelkiln chooses that run's frames by it; frames without one are chosen by their times.
    static constexpr std::string_view kRunRecordFileName = "TimeLapse_Run.txt";
    // The companion's executable, beside the time-lapse program's.
#ifdef _WIN32
    static constexpr std::string_view kCompanionExecutableName = "Reelkiln.exe";
#else
    static constexpr std::string_view kCompanionExecutableName = "Reelkiln";
#endif

    // Frames a run of the time-lapse program writes, numbered from 1.
    static constexpr int kFramesPerRun = 250;
    // The highest frame number Reelkiln accepts: the names carry three digits.
    static constexpr int kHighestFrameNumber = 999;

    // "TimeLapse_007.BMP" for 7: the number with at least three digits, zeros in front.
    static std::string frameFileName(int number)
    {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%03d", number);
        return std::string(kPrefix) + digits + std::string(kSuffix);
    }

    // The frame number of a name of exactly the form TimeLapse_NNN.BMP, NNN from 001 to 999
    // (letter case as written); nothing for any other name.
    static std::optional<int> frameNumberOf(std::string_view fileName)
    {
        if (fileName.size() != kPrefix.size() + kDigits + kSuffix.size() || !fileName.starts_with(kPrefix) ||
            !fileName.ends_with(kSuffix)) {
            return std::nullopt;
        }
        int number = 0;
        for (std::size_t i = kPrefix.size(); i < kPrefix.size() + kDigits; ++i) {
            if (fileName[i] < '0' || fileName[i] > '9') {
                return std::nullopt;
            }
            number = number * 10 + (fileName[i] - '0');
        }
        if (number < 1) {
            return std::nullopt;
        }
        return number;
    }

private:
    static constexpr std::string_view kPrefix = "TimeLapse_";
    static constexpr std::string_view kSuffix = ".BMP";
    static constexpr std::size_t kDigits = 3;
};

}  // namespace quintarn

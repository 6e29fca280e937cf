/*
 * Writes a time-lapse run's frames as BMP files into Images under the program folder, and returns
 * EncodingSettings that read Images and write to Videos. settingsFor and slowSettings both write
 * each frame through writeFrame and end in settingsWithPreset; videoNames then lists what an
 * encode left in Videos.
 */
#include "RunOfFrames.h"

#include "reelkiln/FrameSelector.h"

#include <algorithm>
#include <random>

namespace quintarn::reelkiln::testing {

EncodingSettings RunOfFrames::settingsFor(int frameCount, const std::vector<int>& lost) const
{
    std::filesystem::create_directory(folder_ / "Images");
    const auto now = std::chrono::system_clock::now();
    for (int number = 1; number <= frameCount; ++number) {
        // A frame number in `lost` is skipped, so its file never exists.
        if (std::find(lost.begin(), lost.end(), number) != lost.end()) {
            continue;
        }
        // Frame 3 gets grey 27; a frameCount of 0 writes nothing.
        writeFrame(number, TestBitmap::grey(16, 16, static_cast<std::uint8_t>(number * 9)), now);
    }
    return settingsWithPreset("ultrafast");
}

EncodingSettings RunOfFrames::slowSettings() const
{
    std::filesystem::create_directory(folder_ / "Images");
    // A fixed seed makes every call write the same noise.
    std::mt19937 noise(11);
    const auto now = std::chrono::system_clock::now();
    for (int number = 1; number <= slowFrameCount; ++number) {
        TestBitmap bitmap;
        bitmap.width = 320;
        bitmap.height = 240;
        bitmap.colour = [&noise](int, int) {
            const auto value = static_cast<std::uint8_t>(noise());
            return Rgb{value, static_cast<std::uint8_t>(value * 5), static_cast<std::uint8_t>(value * 3)};
        };
        writeFrame(number, bitmap, now);
    }
    return settingsWithPreset("slow");
}

void RunOfFrames::writeFrame(int number, const TestBitmap& bitmap,
                             std::chrono::system_clock::time_point now) const
{
    const auto path = folder_ / "Images" / FrameSelector::frameFileName(number);
    bitmap.write(path);
    // Frame 1 is an hour before `now` plus 1 s, so times rise with the numbers.
    setModificationTime(path, now - std::chrono::hours(1) + number * std::chrono::seconds(1));
}

EncodingSettings RunOfFrames::settingsWithPreset(const std::string& preset) const
{
    EncodingSettings settings;
    settings.inputFolder = folder_ / "Images";
    settings.defaultOutputFolder = folder_ / "Videos";
    settings.preset = preset;
    return settings;
}

std::vector<std::string> RunOfFrames::videoNames() const
{
    std::vector<std::string> names;
    // With no Videos folder yet, the list is empty.
    if (std::filesystem::exists(folder_ / "Videos")) {
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "Videos")) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quintarn::reelkiln::testing

#pragma once

#include "TestBitmap.h"
#include "reelkiln/EncodingSettings.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quintarn::reelkiln::testing {

// The frames of a time-lapse run in a program folder's Images/, and the settings that make their
// video in its Videos/: for the tests of the windows, which make real videos.
class RunOfFrames {
public:
    explicit RunOfFrames(std::filesystem::path programFolder) : folder_(std::move(programFolder)) {}

    // Frames 1..frameCount one second apart, but for the `lost` ones, at the fastest preset.
    EncodingSettings settingsFor(int frameCount, const std::vector<int>& lost = {}) const;
    // Frames of noise at a slow preset: encoding takes long enough to watch it, or stop it, in the
    // middle. x264 looks ahead 50 frames at this preset before the first one reaches the file.
    EncodingSettings slowSettings() const;
    static constexpr int slowFrameCount = 200;
    // The names of the files in Videos/, sorted.
    std::vector<std::string> videoNames() const;

private:
    // Frame `number` of the run in Images/, taken `number` seconds after a start an hour before `now`.
    void writeFrame(int number, const TestBitmap& bitmap, std::chrono::system_clock::time_point now) const;
    EncodingSettings settingsWithPreset(const std::string& preset) const;

    std::filesystem::path folder_;
};

}  // namespace quintarn::reelkiln::testing

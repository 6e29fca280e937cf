#pragma once

#include "RecordingOpener.h"
#include "TestBitmap.h"
#include "reelkiln/EncodingSettings.h"
#include "reelkiln/FrameSelector.h"
#include "reelkiln/ReelkilnWindow.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace quintarn::reelkiln {

class ReelkilnWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "ReelkilnWindowTest";
        static char* argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete application;
        application = nullptr;
    }

    // Frames 1..frameCount one second apart, but for the `lost` ones.
    EncodingSettings settingsFor(int frameCount, const std::vector<int>& lost = {})
    {
        std::filesystem::create_directory(folder.path() / "Images");
        const auto now = std::chrono::system_clock::now();
        for (int number = 1; number <= frameCount; ++number) {
            if (std::find(lost.begin(), lost.end(), number) != lost.end()) {
                continue;
            }
            writeFrame(number, testing::TestBitmap::grey(16, 16, static_cast<std::uint8_t>(number * 9)), now);
        }
        return settingsWithPreset("ultrafast");
    }

    // Frames of noise at a slow preset: encoding takes long enough to watch it, or stop it, in the
    // middle. x264 looks ahead 50 frames at this preset before the first one reaches the file.
    EncodingSettings slowSettings()
    {
        std::filesystem::create_directory(folder.path() / "Images");
        std::mt19937 noise(11);
        const auto now = std::chrono::system_clock::now();
        for (int number = 1; number <= slowFrameCount; ++number) {
            testing::TestBitmap bitmap;
            bitmap.width = 320;
            bitmap.height = 240;
            bitmap.colour = [&noise](int, int) {
                const auto value = static_cast<std::uint8_t>(noise());
                return testing::Rgb{value, static_cast<std::uint8_t>(value * 5),
                                    static_cast<std::uint8_t>(value * 3)};
            };
            writeFrame(number, bitmap, now);
        }
        return settingsWithPreset("slow");
    }
    static constexpr int slowFrameCount = 200;

    // Frame `number` of the run in Images/, taken `number` seconds after a start an hour before `now`.
    void writeFrame(int number, const testing::TestBitmap& bitmap, std::chrono::system_clock::time_point now)
    {
        const auto path = folder.path() / "Images" / FrameSelector::frameFileName(number);
        bitmap.write(path);
        testing::setModificationTime(path, now - std::chrono::hours(1) + number * std::chrono::seconds(1));
    }

    EncodingSettings settingsWithPreset(const std::string& preset) const
    {
        EncodingSettings settings;
        settings.inputFolder = folder.path() / "Images";
        settings.defaultOutputFolder = folder.path() / "Videos";
        settings.preset = preset;
        return settings;
    }

    std::vector<std::string> videoNames() const
    {
        std::vector<std::string> names;
        if (std::filesystem::exists(folder.path() / "Videos")) {
            for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "Videos")) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    template <typename Widget> Widget* find(ReelkilnWindow& window, const char* name)
    {
        auto* widget = window.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static inline QApplication* application = nullptr;
    quintarn::testing::TemporaryFolder folder;
    RecordingOpener opener;
};


}  // namespace quintarn::reelkiln

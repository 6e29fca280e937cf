/*
 * Gives the Qt window tests one QApplication for the whole suite, a temporary folder with a run of
 * frames to encode, a recording opener, and a lookup of the window's widgets by object name.
 */
#pragma once

#include "RecordingOpener.h"
#include "RunOfFrames.h"
#include "reelkiln/EncodingSettings.h"
#include "reelkiln/qt/ReelkilnWindow.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quintarn::reelkiln {

class ReelkilnWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps references to argc and argv, so they are static and outlive the
        // application, which is deleted in TearDownTestSuite.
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
        return frames.settingsFor(frameCount, lost);
    }
    // Frames that take long enough to encode to watch it, or stop it, in the middle.
    EncodingSettings slowSettings() { return frames.slowSettings(); }
    static constexpr int slowFrameCount = testing::RunOfFrames::slowFrameCount;
    std::vector<std::string> videoNames() const { return frames.videoNames(); }

    template <typename Widget> Widget* find(ReelkilnWindow& window, const char* name)
    {
        // A widget that is not found records a test failure but still returns nullptr, so callers
        // must not use the result blindly.
        auto* widget = window.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static inline QApplication* application = nullptr;
    quintarn::testing::TemporaryFolder folder;
    testing::RunOfFrames frames{folder.path()};
    RecordingOpener opener;
};

}  // namespace quintarn::reelkiln

#pragma once

#include "base/FrameFolder.h"
#include "base/PathText.h"
#include "engine/TimeLapseEngine.h"
#include "platform/TextCell.h"
#include "platform/VirtualClock.h"
#include "support/FakeFolderWriteCheck.h"
#include "support/FakeFrameSaver.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingShellExecutor.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace quintarn::testing {

// One save as the capture control saw it: when (virtual ms) and where.
struct TimedSave {
    std::int64_t atMs;
    std::string path;
    bool operator==(const TimedSave&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TimedSave& save)
{
    return out << save.path << " @" << save.atMs << "ms";
}

// The engine wired to a virtual clock, a fake frame saver, a recording message box and a
// recording shell, with the captions at their design values after start-up.
class EngineRig {
public:
    explicit EngineRig(std::filesystem::path folder = "/opt/quintarn") : programFolder(std::move(folder))
    {
        camera.setSaveFrameHook([this](const std::string& path) {
            saves.push_back({clock.nowMs(), path});
            if (alsoDuringSave) {
                alsoDuringSave(path);
            }
        });
        clock.setTickObserver([this](int, std::int64_t) { tickCount++; });
        engine.disableAllTimers();
    }

    // Sets the interval with the selector's own buttons, from the bottom row up.
    void selectInterval(int index)
    {
        for (int i = 0; i < 7; ++i) {
            engine.Command4_Click();
        }
        for (int i = 0; i < index; ++i) {
            engine.Command3_Click();
        }
    }

    bool idle() const
    {
        return Label1.text() == "1" && Label2.text() == "Timer Stopped" && clock.armedTimerCount() == 0;
    }

    std::vector<int> enabledTimers()
    {
        std::vector<int> numbers;
        for (int number = 1; number <= TimeLapseEngine::kTimerCount; ++number) {
            if (engine.timer(number).isEnabled()) {
                numbers.push_back(number);
            }
        }
        return numbers;
    }

    // Paths as the system joins them (what a directory listing shows), as UTF-8 text.
    std::string framePath(int number) const
    {
        std::ostringstream name;
        name << "TimeLapse_" << std::setw(3) << std::setfill('0') << number << ".BMP";
        return utf8FromPath(programFolder / "Images" / name.str());
    }

    std::string companionPath() const
    {
        return utf8FromPath(programFolder / pathFromUtf8(FrameFolder::kCompanionExecutableName));
    }

    std::filesystem::path programFolder;
    PlainTextCell Label1{"1"};
    PlainTextCell Label2{"Timer Stopped"};
    PlainTextCell Label4{"5"};
    PlainTextCell Label5{" Secs"};
    PlainTextCell Label6{"0"};
    PlainTextCell Label7{"/250"};
    VirtualClock clock;
    FakeFrameSaver camera;
    RecordingMessageBox messages;
    RecordingShellExecutor shell;
    FakeFolderWriteCheck folderCheck;
    TimeLapseEngine engine{{Label1, Label2, Label4, Label5, Label6, Label7},
                           clock,
                           camera,
                           messages,
                           shell,
                           programFolder,
                           folderCheck};

    std::vector<TimedSave> saves;
    std::function<void(const std::string& path)> alsoDuringSave;
    int tickCount = 0;
};

}  // namespace quintarn::testing

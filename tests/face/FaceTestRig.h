#pragma once

#include "RecordingWindowView.h"
#include "ScriptedNumberReader.h"
#include "face/MainWindowControls.h"
#include "face/MainWindowLogic.h"
#include "platform/VirtualClock.h"
#include "services/SaveCommands.h"
#include "support/CancelledSaveFileDialog.h"
#include "support/FakeCaptureControl.h"
#include "support/FakeFolderWriteCheck.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingShellExecutor.h"

#include <filesystem>
#include <memory>

namespace quintarn::testing {

// The window's logic over a recording view, the fake capture control, the virtual clock and
// recording message boxes and shell. Nothing touches the disk (the fake control writes no files
// unless told to), so the program folder is only a name. Configure `control` before open().
class FaceTestRig {
public:
    // Builds the logic (forgetting the control calls made while building) and runs Form_Load.
    MainWindowLogic& open();
    // Builds the logic without running Form_Load.
    MainWindowLogic& build();
    MainWindowLogic& logic() { return *logic_; }

    const std::filesystem::path programFolder = std::filesystem::path("quintarn-program-folder");
    FakeCaptureControl control;
    VirtualClock clock;
    RecordingMessageBox messages;
    RecordingShellExecutor shell;
    CancelledSaveFileDialog saveDialogs;
    SaveCommands saveCommands{control, messages, saveDialogs, programFolder};
    FakeFolderWriteCheck folderCheck;
    RecordingWindowView view;
    ScriptedNumberReader numbers;

private:
    std::unique_ptr<MainWindowLogic> logic_;
};

}  // namespace quintarn::testing

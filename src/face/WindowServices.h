#pragma once

#include "capture/CaptureControl.h"
#include "platform/FolderWriteCheck.h"
#include "platform/MessageBoxPort.h"
#include "platform/TimerFacility.h"
#include "services/SaveCommands.h"
#include "services/ShellExecutor.h"

#include <filesystem>

namespace quintarn {

// What the main window works with and does not own: the capture control, the timers, the message
// boxes, the launcher, the save commands, the folder that holds the program and the check of its
// Images folder. All must outlive the window.
struct WindowServices {
    CaptureControl& ezVidCap1;
    TimerFacility& timers;
    MessageBoxPort& messages;
    ShellExecutor& launcher;
    SaveCommands& saveCommands;
    std::filesystem::path programFolder;
    // Whether frames can be saved into its Images folder.
    const FolderWriteCheck& folderCheck;
};

}  // namespace quintarn

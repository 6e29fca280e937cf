#pragma once

#include "capture/CaptureError.h"
#include "capture/CaptureSaver.h"
#include "platform/MessageBoxPort.h"
#include "services/SaveFileDialogPort.h"
#include "services/SaveFileDialogRecord.h"

#include <filesystem>

namespace quintarn {

// The window's two "save under a name of my choosing" commands: the current frame as a bitmap
// file, and the captured video under a new name. Each asks for a path in a save dialog that opens
// in the program folder; Cancel ends the command silently; a failed save shows one information
// box with the failure's description under the application title. Neither touches a running
// time-lapse.
class SaveCommands {
public:
    SaveCommands(CaptureSaver& ezVidCap1, MessageBoxPort& messages, SaveFileDialogPort& dialogs,
                 std::filesystem::path programFolder, WindowHandle ownerWindow = kNoOwnerWindow);

    // The window whose dialogs these are (its winId()); kNoOwnerWindow for none.
    void setOwnerWindow(WindowHandle ownerWindow) { ownerWindow_ = ownerWindow; }

    // "Save a single image": asks for a .bmp name (confirming before an existing file is replaced)
    // and has the capture control write the current frame there.
    void cmdSaveDIB_Click();

    // "Save AVI": asks for a .avi name in the dialog that previews video and has the capture
    // control copy its capture file there. The control replaces an existing file only once the
    // copy is complete.
    void cmdSaveAs_Click();

private:
    void reportFailure(const std::string& description);

    CaptureSaver& ezVidCap1_;
    MessageBoxPort& messages_;
    SaveFileDialogPort& dialogs_;
    std::filesystem::path programFolder_;
    WindowHandle ownerWindow_;
};

}  // namespace quintarn

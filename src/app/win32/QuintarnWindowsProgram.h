#pragma once

#include "adapters/win32/Win32FolderWriteCheck.h"
#include "adapters/win32/Win32MessageBox.h"
#include "adapters/win32/Win32SaveFileDialog.h"
#include "adapters/win32/Win32ShellExecutor.h"
#include "adapters/win32/Win32TimerFacility.h"
#include "base/win32/ComApartment.h"
#include "capture/mf/MfCaptureControl.h"
#include "services/SaveCommands.h"
#include "window/win32/Win32DeviceDialogs.h"
#include "window/win32/Win32MainWindow.h"

#include <filesystem>
#include <memory>

namespace quintarn {

// The program as it runs on Windows: the Media Foundation capture control (with the test pattern
// device when QUINTARN_TEST_PATTERN=1) and its dialogs over the main window, Win32 timers, message
// boxes and save dialogs, the shell behind the launcher, the folder that holds the executable, and
// the Win32 main window over all of them. Made and run on one thread, which it puts in a single-threaded COM
// apartment first, as the capture control, the dialogs and the shell need. The window goes before the parts
// it uses.
class QuintarnWindowsProgram {
public:
    // Throws what the parts throw when they cannot start (CaptureError when Media Foundation
    // cannot, std::system_error when the system refuses a window).
    QuintarnWindowsProgram();
    ~QuintarnWindowsProgram();
    QuintarnWindowsProgram(const QuintarnWindowsProgram&) = delete;
    QuintarnWindowsProgram& operator=(const QuintarnWindowsProgram&) = delete;

    // Runs the window's start-up, which shows it, then its messages until it is closed; the exit
    // code.
    int run();
    Win32MainWindow& window() { return *window_; }
    MfCaptureControl& captureControl() { return ezVidCap1_; }

private:
    ComApartment com_{ComApartment::Kind::SingleThreaded};
    std::filesystem::path programFolder_;
    Win32FolderWriteCheck folderCheck_;
    Win32TimerFacility timers_;
    Win32MessageBox messages_;
    Win32ShellExecutor launcher_;
    Win32SaveFileDialog saveDialogs_;
    Win32DeviceDialogs deviceDialogs_;
    MfCaptureControl ezVidCap1_;
    SaveCommands saveCommands_;
    std::unique_ptr<Win32MainWindow> window_;
};

}  // namespace quintarn

#pragma once

#include "platform/VirtualClock.h"
#include "services/SaveCommands.h"
#include "support/CancelledSaveFileDialog.h"
#include "support/FakeCaptureControl.h"
#include "support/FakeFolderWriteCheck.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingShellExecutor.h"
#include "support/TemporaryFolder.h"
#include "window/win32/Win32MainWindow.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace quintarn::testing {

// The Win32 main window over the fake capture control, the virtual clock and recording message
// boxes and shell, in a temporary program folder; a real window, so the test needs a display
// (scripts/test-windows.sh gives Wine an Xvfb). Configure `control` before open().
class Win32WindowTestRig {
public:
    Win32WindowTestRig();
    ~Win32WindowTestRig();

    // Builds the window (forgetting the control calls made while building) and runs Form_Load.
    Win32MainWindow& open();
    // Builds the window without running Form_Load.
    Win32MainWindow& build();
    Win32MainWindow& window() { return *window_; }

    // The pointer's moves and clicks at a client position, each delivered as the system delivers
    // them: to the window that the system's hit test finds there (a label lets the pointer through
    // to the window beneath it), in that window's own coordinates.
    void movePointerTo(int x, int y);
    void clickAt(int x, int y);
    // A key pressed and released on the window that has the keyboard focus, through the window's
    // keyboard navigation as the message loop runs it.
    void pressKey(WPARAM virtualKey);
    // The names of the picture buttons that are lit (shown) right now.
    std::vector<std::string> litButtons() const;
    // The window's messages that wait now.
    void runPendingMessages();
    // Runs the window's messages until `condition` holds or `limit` has passed; whether it held.
    bool runMessagesUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds limit = std::chrono::seconds(5));
    // The colour (0xRRGGBB) of a pixel of the client area as it shows on the screen.
    std::uint32_t pixelAt(int x, int y);

    TemporaryFolder folder;
    FakeCaptureControl control;
    VirtualClock clock;
    RecordingMessageBox messages;
    RecordingShellExecutor shell;
    CancelledSaveFileDialog saveDialogs;
    SaveCommands saveCommands{control, messages, saveDialogs, folder.path()};
    FakeFolderWriteCheck folderCheck;

private:
    std::unique_ptr<Win32MainWindow> window_;
};

// Whether this process can show windows at all: Wine needs a display (an X server) for them.
bool canShowWindows();

// The pointer's moves and clicks at a client position of `window`, each delivered as the system
// delivers them: to the window that the system's hit test finds there (a label lets the pointer
// through to the window beneath it), in that window's own coordinates. What the handlers do (a
// modal dialog) runs before these return.
void sendPointerMove(HWND window, int x, int y);
void sendClick(HWND window, int x, int y);

}  // namespace quintarn::testing

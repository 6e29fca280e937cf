#pragma once

#include "adapters/posix/PosixFolderWriteCheck.h"
#include "adapters/posix/PosixShell.h"
#include "adapters/qt/QtMessageBox.h"
#include "adapters/qt/QtSaveFileDialog.h"
#include "adapters/qt/QtTimerFacility.h"
#include "capture/gst/GstCaptureControl.h"
#include "capture/gst/VideoStillReader.h"
#include "services/ProgramLauncher.h"
#include "services/SaveCommands.h"
#include "window/qt/DeviceDialogs.h"
#include "window/qt/frmCapTest.h"

#include <filesystem>
#include <memory>

namespace quintarn {

// The program as it runs: the GStreamer capture control (with the test pattern device when
// QUINTARN_TEST_PATTERN=1) and its dialogs, Qt timers, message boxes and save dialogs, the Linux
// shell behind the launcher, the folder that holds the executable, and the main window over all
// of them. Needs a QApplication. The window goes before the parts it uses.
class QuintarnProgram {
public:
    // The capture control alone, which needs no QApplication: made first, it starts GStreamer and
    // its first device on its own thread while Qt connects to the display (about 25 ms).
    static std::unique_ptr<GstCaptureControl> startCapture();

    explicit QuintarnProgram(std::unique_ptr<GstCaptureControl> capture = startCapture());
    ~QuintarnProgram();
    QuintarnProgram(const QuintarnProgram&) = delete;
    QuintarnProgram& operator=(const QuintarnProgram&) = delete;

    // Runs the window's start-up, which shows it.
    void start();
    frmCapTest& window() { return *window_; }

private:
    std::filesystem::path programFolder_;
    PosixFolderWriteCheck folderCheck_;
    std::unique_ptr<GstCaptureControl> capture_;
    GstCaptureControl& ezVidCap1_;
    QtTimerFacility timers_;
    QtMessageBox messages_;
    PosixShell shell_;
    ProgramLauncher launcher_{shell_};
    VideoStillReader videoStills_;
    QtSaveFileDialog saveDialogs_{videoStills_};
    SaveCommands saveCommands_;
    DeviceDialogs deviceDialogs_;
    std::unique_ptr<frmCapTest> window_;
};

}  // namespace quintarn

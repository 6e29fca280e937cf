/*
 * Assembles the Windows program: the capture control gets the window's timer facility for its
 * device watch, the device dialogs are owned by the window's handle, and the destructor detaches
 * the dialogs from the control before dropping the window.
 */
#include "app/win32/QuintarnWindowsProgram.h"

#include "base/ProgramFolder.h"

namespace quintarn {

namespace {

MfCaptureControlOptions captureOptions(TimerFacility& timers)
{
    MfCaptureControlOptions options;
    // The watch over the connected device ticks with the window's timers.
    options.timers = &timers;
    return options;
}

}  // namespace

// timers_ is declared before ezVidCap1_, so it already exists when captureOptions stores its
// address.
QuintarnWindowsProgram::QuintarnWindowsProgram()
    : programFolder_(programFolderOrCurrentFolder()), ezVidCap1_(captureOptions(timers_)),
      saveCommands_(ezVidCap1_, messages_, saveDialogs_, programFolder_),
      window_(std::make_unique<Win32MainWindow>(WindowServices{ezVidCap1_, timers_, messages_, launcher_,
                                                               saveCommands_, programFolder_, folderCheck_}))
{
    deviceDialogs_.setOwner(window_->handle());
    ezVidCap1_.setDialogPort(&deviceDialogs_);
}

QuintarnWindowsProgram::~QuintarnWindowsProgram()
{
    ezVidCap1_.setDialogPort(nullptr);
    window_.reset();
}

int QuintarnWindowsProgram::run()
{
    window_->Form_Load();
    return window_->runUntilClosed();
}

}  // namespace quintarn

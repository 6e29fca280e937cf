/*
 * Assembles the Linux program around a capture control made beforehand, points the device dialogs
 * at the window and the control at the dialogs, and undoes that link before the window is
 * destroyed.
 */
#include "app/QuintarnProgram.h"

#include "base/ProgramFolder.h"

namespace quintarn {

std::unique_ptr<GstCaptureControl> QuintarnProgram::startCapture()
{
    return std::make_unique<GstCaptureControl>();
}

// ezVidCap1_ refers to *capture_, so capture_ is declared before it; declaration order, not this
// list, sets initialization order.
QuintarnProgram::QuintarnProgram(std::unique_ptr<GstCaptureControl> capture)
    : programFolder_(programFolderOrCurrentFolder()), capture_(std::move(capture)), ezVidCap1_(*capture_),
      saveCommands_(ezVidCap1_, messages_, saveDialogs_, programFolder_),
      window_(std::make_unique<frmCapTest>(WindowServices{ezVidCap1_, timers_, messages_, launcher_,
                                                          saveCommands_, programFolder_, folderCheck_}))
{
    deviceDialogs_.setOwner(window_.get());
    ezVidCap1_.setDialogPort(&deviceDialogs_);
}

QuintarnProgram::~QuintarnProgram()
{
    // The control outlives the window and the dialogs: it must not ask them anything afterwards.
    ezVidCap1_.setDialogPort(nullptr);
    window_.reset();
}

void QuintarnProgram::start()
{
    window_->Form_Load();
}

}  // namespace quintarn

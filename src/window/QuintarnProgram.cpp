#include "window/QuintarnProgram.h"

#include "platform/ProgramFolder.h"

namespace quintarn {

QuintarnProgram::QuintarnProgram()
    : programFolder_(programFolderOfThisProcess()),
      saveCommands_(ezVidCap1_, messages_, saveDialogs_, programFolder_),
      window_(std::make_unique<frmCapTest>(
          WindowServices{ezVidCap1_, timers_, messages_, launcher_, saveCommands_, programFolder_}))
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

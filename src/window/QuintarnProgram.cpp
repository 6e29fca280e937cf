#include "window/QuintarnProgram.h"

#include "platform/ProgramFolder.h"

namespace quintarn {

QuintarnProgram::QuintarnProgram()
    : programFolder_(programFolderOfThisProcess()),
      saveCommands_(ezVidCap1_, messages_, saveDialogs_, programFolder_),
      window_(std::make_unique<frmCapTest>(
          WindowServices{ezVidCap1_, timers_, messages_, launcher_, saveCommands_, programFolder_}))
{
}

QuintarnProgram::~QuintarnProgram() = default;

void QuintarnProgram::start()
{
    window_->Form_Load();
}

}  // namespace quintarn

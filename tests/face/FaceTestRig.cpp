/*
 * Builds the window logic over the rig's fakes; open() also runs Form_Load, so tests start from a
 * loaded window.
 */
#include "FaceTestRig.h"

namespace quintarn::testing {

MainWindowLogic& FaceTestRig::build()
{
    logic_ = std::make_unique<MainWindowLogic>(
        view, numbers,
        WindowServices{control, clock, messages, shell, saveCommands, programFolder, folderCheck});
    // Forgets the control calls made during construction, so tests see only later calls.
    control.clearCalls();
    return *logic_;
}

MainWindowLogic& FaceTestRig::open()
{
    build();
    logic_->Form_Load();
    return *logic_;
}

}  // namespace quintarn::testing

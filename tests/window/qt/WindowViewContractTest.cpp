// The Qt window keeps the rules that the logic's tests take for granted of every view.

#include "WindowViewContract.h"

#include "WindowTestRig.h"

#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

TEST(WindowViewContract, TheQtWindowKeepsTheRulesOfEveryView)
{
    WindowTestRig rig;
    frmCapTest& window = rig.build();
    checkFreshViewMatchesTheControlsTable(window);
    checkWindowViewContract(window);
}

}  // namespace
}  // namespace quintarn::testing

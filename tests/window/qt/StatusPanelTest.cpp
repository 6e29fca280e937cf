// The hidden status panel as the Qt window makes it: its labels' looks, and the layout that the
// window's resize asks for. What its labels say is the logic's (tests/face).

#include "WindowTestRig.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

TEST(StatusPanel, LaysItsLabelsOutByQuartersOfTheWindowWidth)
{
    WindowTestRig rig;
    frmCapTest& window = rig.open();
    auto* panel = rig.child<QWidget>("picStatus");
    EXPECT_EQ(panel->geometry(), QRect(0, 600, 800, 0));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(rig.label("lblStatusCode")->geometry(), QRect(0, 0, 200, 0));
    EXPECT_EQ(rig.label("lblStatusString")->geometry(), QRect(200, 0, 600, 0));

    // The layout follows the panel's size, whatever it is (here a taller panel, laid out again).
    panel->resize(800, 40);
    window.Form_Resize();
    EXPECT_EQ(panel->geometry(), QRect(0, 560, 800, 40));
    EXPECT_EQ(rig.label("lblStatusCode")->geometry(), QRect(0, 0, 200, 40));
    EXPECT_EQ(rig.label("lblStatusString")->geometry(), QRect(200, 0, 600, 40));
    EXPECT_EQ(rig.label("lblStatusCode")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(rig.label("lblStatusString")->wordWrap());
}

}  // namespace
}  // namespace quintarn::testing

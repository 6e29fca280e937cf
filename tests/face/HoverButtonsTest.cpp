// The hover rule: a picture button is shown while the pointer is strictly inside its rectangle.

#include "FaceTestRig.h"

#include <gtest/gtest.h>

namespace quintarn::testing {
namespace {

struct PointerCase {
    float x;
    float y;
    const char* lit;  // the button shown afterwards, "" for none
};

// Each row starts with every button dark. Whole pixels as the tables of the buttons give them, and
// the fractions that only single precision tells apart from the edge.
const PointerCase kPointerTable[] = {
    // cmdSaveDIB 47, 115, 47 x 48: shown for x 48..93, y 116..162
    {47, 140, ""},
    {47.25f, 140, "cmdSaveDIB"},
    {48, 140, "cmdSaveDIB"},
    {93, 140, "cmdSaveDIB"},
    {93.75f, 140, "cmdSaveDIB"},
    {94, 140, ""},
    {70, 115, ""},
    {70, 116, "cmdSaveDIB"},
    {70, 163, ""},
    // Command1 7, 172, 63 x 63: x 8..69, y 173..234
    {7, 200, ""},
    {8, 200, "Command1"},
    {69, 234, "Command1"},
    {70, 200, ""},
    {7, 172, ""},
    {8, 173, "Command1"},
    // between Command1 and Command2, x 70..77: both dark
    {73, 200, ""},
    {77, 200, ""},
    // Command2 77, 172, 63 x 63: x 78..139, y 173..234
    {78, 200, "Command2"},
    {139, 234, "Command2"},
    {140, 200, ""},
    // Command3 93, 354, 36 x 36: x 94..128, y 355..389
    {93, 354, ""},
    {94, 355, "Command3"},
    {128, 389, "Command3"},
    {129, 370, ""},
    // Command4 18, 354, 36 x 36: x 19..53, y 355..389
    {18, 370, ""},
    {19, 355, "Command4"},
    {53, 389, "Command4"},
    {54, 370, ""},
    // cmdFormatDlg 9, 429, 126 x 48: x 10..134, y 430..476
    {9, 450, ""},
    {10, 430, "cmdFormatDlg"},
    {134, 476, "cmdFormatDlg"},
    {70, 477, ""},
    // cmdSourceDlg 9, 489, 126 x 48: x 10..134, y 490..536
    {70, 489, ""},
    {10, 490, "cmdSourceDlg"},
    {134, 536, "cmdSourceDlg"},
    {135, 500, ""},
    // elsewhere: the dark field, off the window's left and top
    {400, 300, ""},
    {-5, -5, ""},
};

std::vector<std::string> shownButtons(const RecordingWindowView& view)
{
    std::vector<std::string> shown;
    for (const ControlId button : MainWindowControls::kHoverButtons) {
        if (view.isShown(button)) {
            shown.push_back(MainWindowControls::of(button).name);
        }
    }
    return shown;
}

TEST(HoverButtons, LightExactlyInsideTheirStrictEdges)
{
    FaceTestRig rig;
    MainWindowLogic& logic = rig.open();
    for (const PointerCase& row : kPointerTable) {
        logic.Form_MouseMove(400, 50);
        ASSERT_TRUE(shownButtons(rig.view).empty());
        logic.Form_MouseMove(row.x, row.y);
        const std::vector<std::string> expected =
            *row.lit == '\0' ? std::vector<std::string>{} : std::vector<std::string>{row.lit};
        EXPECT_EQ(shownButtons(rig.view), expected) << "pointer at (" << row.x << ", " << row.y << ")";
    }
}

TEST(HoverButtons, OnlyAChangedVisibilityIsWritten)
{
    FaceTestRig rig;
    MainWindowLogic& logic = rig.open();
    rig.view.clearJournal();
    logic.Form_MouseMove(400, 50);  // all dark already
    EXPECT_TRUE(rig.view.journal().empty());
    logic.Form_MouseMove(40, 200);
    logic.Form_MouseMove(41, 201);  // still inside
    EXPECT_EQ(rig.view.journal(), std::vector<std::string>{"setShown Command1 true"});
    rig.view.clearJournal();
    // From Start straight to Stop: Start goes out before Stop lights, in the buttons' order.
    logic.Form_MouseMove(80, 200);
    EXPECT_EQ(rig.view.journal(),
              (std::vector<std::string>{"setShown Command1 false", "setShown Command2 true"}));
}

// One step of the pointer as a view passes it on.
struct PointerStep {
    enum Kind { Move, OntoControl, OffWindow } kind;
    float x = 0;
    float y = 0;
    ControlId control = ControlId::ezVidCap1;
};

PointerStep moveTo(float x, float y)
{
    return {PointerStep::Move, x, y};
}
PointerStep onto(ControlId control)
{
    return {PointerStep::OntoControl, 0, 0, control};
}
const PointerStep kOffWindow{PointerStep::OffWindow};

struct PointerPath {
    const char* what;
    std::vector<PointerStep> steps;
    std::vector<std::string> lit;  // the buttons shown at the end
};

const PointerPath kPointerPaths[] = {
    {"Start straight onto the live picture",
     {moveTo(40, 200), onto(ControlId::Command1), onto(ControlId::ezVidCap1)},
     {}},
    {"Source straight onto the credits",
     {moveTo(70, 500), onto(ControlId::cmdSourceDlg), onto(ControlId::Label3)},
     {}},
    {"Save single image off the window", {moveTo(70, 140), onto(ControlId::cmdSaveDIB), kOffWindow}, {}},
    {"Increase off the window without entering the button", {moveTo(110, 370), kOffWindow}, {}},
    {"Format under a dialog of its own", {moveTo(70, 450), onto(ControlId::cmdFormatDlg), kOffWindow}, {}},
    {"back onto Format after the dialog", {moveTo(70, 450), kOffWindow, moveTo(71, 451)}, {"cmdFormatDlg"}},
    // The lit button under the pointer keeps its face, on its edge line too, where a move over the
    // surface would not light it.
    {"Stop with the pointer on the button", {moveTo(78, 200), onto(ControlId::Command2)}, {"Command2"}},
    {"Stop after a dialog, still on the button",
     {moveTo(100, 200), kOffWindow, onto(ControlId::Command2)},
     {}},
    {"Decrease onto another lit button's place", {moveTo(36, 370), onto(ControlId::Command3)}, {}},
    {"from the live picture onto the surface", {onto(ControlId::ezVidCap1), moveTo(40, 200)}, {"Command1"}},
    {"nothing lit, off the window", {kOffWindow}, {}},
};

TEST(HoverButtons, AFaceGoesDarkWhereverThePointerGoesOffItsButton)
{
    for (const PointerPath& path : kPointerPaths) {
        FaceTestRig rig;
        MainWindowLogic& logic = rig.open();
        for (const PointerStep& step : path.steps) {
            switch (step.kind) {
            case PointerStep::Move:
                logic.Form_MouseMove(step.x, step.y);
                break;
            case PointerStep::OntoControl:
                logic.pointerOverControl(step.control);
                break;
            case PointerStep::OffWindow:
                logic.pointerLeftWindow();
                break;
            }
        }
        EXPECT_EQ(shownButtons(rig.view), path.lit) << path.what;
    }
}

TEST(HoverButtons, GoingDarkWritesOnlyTheLitButton)
{
    FaceTestRig rig;
    MainWindowLogic& logic = rig.open();
    logic.Form_MouseMove(40, 200);
    rig.view.clearJournal();
    logic.pointerOverControl(ControlId::Command1);
    EXPECT_TRUE(rig.view.journal().empty());
    logic.pointerLeftWindow();
    logic.pointerLeftWindow();
    logic.pointerOverControl(ControlId::ezVidCap1);
    EXPECT_EQ(rig.view.journal(), std::vector<std::string>{"setShown Command1 false"});
}

TEST(HoverButtons, DisabledButtonsLightToo)
{
    FaceTestRig rig;
    rig.control.setCapabilities(FakeCapabilities{false, false, false, false});
    MainWindowLogic& logic = rig.open();
    ASSERT_FALSE(rig.view.isEnabled(ControlId::cmdSourceDlg));
    logic.Form_MouseMove(70, 500);
    EXPECT_EQ(shownButtons(rig.view), std::vector<std::string>{"cmdSourceDlg"});
}

}  // namespace
}  // namespace quintarn::testing

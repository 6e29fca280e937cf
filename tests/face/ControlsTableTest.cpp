// The controls table and the view contract: what every view builds from and keeps to.

#include "RecordingWindowView.h"
#include "WindowViewContract.h"
#include "face/MainWindowControls.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace quintarn::testing {
namespace {

// insert(...).second is false for a name already seen, which catches twins. Each control at
// position i of the tab order must have tabIndex i, so 18 entries leave no gap.
TEST(ControlsTable, NamesAreUniqueAndTheKeyboardOrderHasNoGapOrTwin)
{
    std::set<std::string> names;
    for (const ControlDesign& control : MainWindowControls::all()) {
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
    }
    const std::vector<ControlId> order = MainWindowControls::tabOrder();
    ASSERT_EQ(order.size(), 18u);
    for (std::size_t index = 0; index < order.size(); ++index) {
        EXPECT_EQ(MainWindowControls::of(order[index]).tabIndex, static_cast<int>(index));
    }
    EXPECT_EQ(order.front(), ControlId::cmdCapture);
    EXPECT_EQ(order.back(), ControlId::chkFrameCallback);
}

TEST(ControlsTable, TheKeyboardOrderIsTheDesignedOne)
{
    // Hidden controls keep their places too: a view that shows one takes it into this order.
    const std::vector<std::string> expected = {
        "cmdCapture", "cmdDisplayDlg", "cmdCompDlg", "cmdAudioDlg",    "chkAudio",   "chkAutoSize",
        "chkCenter",  "chkStretch",    "cmdHeight",  "txtHeight",      "cmdWidth",   "txtWidth",
        "cbDriver",   "cmdSaveAs",     "chkPreRoll", "chkUserConfirm", "chkPreview", "chkFrameCallback"};
    // Names in tab order, compared as a whole so that any swap shows up.
    std::vector<std::string> names;
    for (const ControlId control : MainWindowControls::tabOrder()) {
        names.push_back(MainWindowControls::of(control).name);
    }
    EXPECT_EQ(names, expected);
}

// Every control with a tabIndex must come in the table before any control without one, except
// Label6, which may stand among them. Each such control must also lie at or below the client
// area's height.
TEST(ControlsTable, KeyboardControlsLieBelowTheClientAreaAndComeFirst)
{
    bool pastTheKeyboardOnes = false;
    for (const ControlDesign& control : MainWindowControls::all()) {
        if (control.tabIndex >= 0) {
            EXPECT_FALSE(pastTheKeyboardOnes) << control.name << " is made after a control of the face";
            EXPECT_GE(control.place.top, MainWindowControls::kClientSize.height) << control.name;
        } else if (control.id != ControlId::Label6) {
            pastTheKeyboardOnes = true;
        }
    }
}

// Each pair of hover buttons is checked once. Two rectangles count as apart only when one lies
// wholly to the left, right, above or below the other, and the comparisons are strict, so sharing
// an edge value counts as overlapping.
TEST(ControlsTable, HoverButtonsAreHiddenPictureButtonsThatNeverOverlap)
{
    const auto& buttons = MainWindowControls::kHoverButtons;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ControlDesign& button = MainWindowControls::of(buttons[i]);
        EXPECT_EQ(button.kind, ControlKind::PictureButton) << button.name;
        EXPECT_FALSE(button.shownAtStart) << button.name;
        EXPECT_NE(button.face, ButtonFace::None) << button.name;
        EXPECT_STRNE(button.toolTip, "") << button.name;
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const PixelRect& a = button.place;
            const PixelRect& b = MainWindowControls::of(buttons[j]).place;
            const bool apart =
                a.right() < b.left || b.right() < a.left || a.bottom() < b.top || b.bottom() < a.top;
            EXPECT_TRUE(apart) << button.name << " and " << MainWindowControls::of(buttons[j]).name;
        }
    }
}

// Runs the shared checks, which every view must pass, against the recording view.
TEST(WindowViewContract, TheRecordingViewKeepsTheRulesOfEveryView)
{
    RecordingWindowView view;
    checkFreshViewMatchesTheControlsTable(view);
    checkWindowViewContract(view);
}

}  // namespace
}  // namespace quintarn::testing

/*
 * Two GoogleTest checks for any WindowView. checkFreshViewMatchesTheControlsTable compares a
 * just-built view with MainWindowControls: the client size, each control's place and shown state,
 * the text of the kinds hasText admits, the ticks of check boxes, and empty, unselected drop-down
 * lists. checkWindowViewContract then writes through each setter and reads back, changing texts,
 * ticks, list contents and places. A view checked against the table must therefore be checked
 * before the contract runs on it.
 */
#include "WindowViewContract.h"

#include "face/MainWindowControls.h"

#include <gtest/gtest.h>

namespace quintarn::testing {

namespace {

// Only these four kinds have their text compared with the table; any other kind's text is left
// unchecked.
bool hasText(ControlKind kind)
{
    return kind == ControlKind::Label || kind == ControlKind::CommandButton ||
           kind == ControlKind::CheckBox || kind == ControlKind::TextBox;
}

}  // namespace

void checkFreshViewMatchesTheControlsTable(const WindowView& view)
{
    EXPECT_EQ(view.clientSize(), MainWindowControls::kClientSize);
    for (const ControlDesign& control : MainWindowControls::all()) {
        EXPECT_EQ(view.place(control.id), control.place) << control.name;
        EXPECT_EQ(view.isShown(control.id), control.shownAtStart) << control.name;
        if (hasText(control.kind)) {
            EXPECT_EQ(view.text(control.id), control.text) << control.name;
        }
        if (control.kind == ControlKind::CheckBox) {
            EXPECT_EQ(view.isTicked(control.id), control.tickedAtStart) << control.name;
        }
        if (control.kind == ControlKind::DropDownList) {
            EXPECT_EQ(view.listCount(control.id), 0) << control.name;
            EXPECT_EQ(view.listSelection(control.id), -1) << control.name;
        }
    }
}

void checkWindowViewContract(WindowView& view)
{
    // Texts of every kind that has one, UTF-8 and line breaks kept.
    for (const ControlId control : {ControlId::Label2, ControlId::txtWidth, ControlId::cmdWidth,
                                    ControlId::chkAudio, ControlId::lblStatusString}) {
        // An accented letter and a line break, so a view that loses UTF-8 or strips newlines
        // fails.
        const std::string text = "Caméra 2\nTimer Stopped";
        view.setText(control, text);
        EXPECT_EQ(view.text(control), text) << MainWindowControls::of(control).name;
    }
    view.setText(ControlId::Label1, "");
    EXPECT_EQ(view.text(ControlId::Label1), "");

    view.setShown(ControlId::Command1, true);
    EXPECT_TRUE(view.isShown(ControlId::Command1));
    view.setShown(ControlId::Command1, false);
    EXPECT_FALSE(view.isShown(ControlId::Command1));

    view.setTicked(ControlId::chkStretch, true);
    EXPECT_TRUE(view.isTicked(ControlId::chkStretch));
    view.setTicked(ControlId::chkStretch, false);
    EXPECT_FALSE(view.isTicked(ControlId::chkStretch));

    // The list: entries in order; adding and changing entries leave the selection alone.
    const ControlId list = ControlId::cbDriver;
    // Walks through the list rules with three entries. The selection stays 1 through an add and an
    // entry change; index 3 (one past the end) gives -1; -1 itself gives -1; and clearing a list
    // selected at 0 leaves count 0 and no selection.
    view.addListEntry(list, "Webcam");
    view.addListEntry(list, "Test Pattern");
    EXPECT_EQ(view.listCount(list), 2);
    EXPECT_EQ(view.listSelection(list), -1) << "adding to an empty list selects nothing";
    view.setListSelection(list, 1);
    view.addListEntry(list, "USB Camera");
    view.setListEntry(list, 0, "Webcam (gone)");
    EXPECT_EQ(view.listSelection(list), 1);
    EXPECT_EQ(view.listEntry(list, 0), "Webcam (gone)");
    EXPECT_EQ(view.listEntry(list, 2), "USB Camera");
    view.setListSelection(list, 3);
    EXPECT_EQ(view.listSelection(list), -1) << "an index past the entries selects nothing";
    view.setListSelection(list, 2);
    view.setListSelection(list, -1);
    EXPECT_EQ(view.listSelection(list), -1);
    view.setListSelection(list, 0);
    view.clearList(list);
    EXPECT_EQ(view.listCount(list), 0);
    EXPECT_EQ(view.listSelection(list), -1);

    // Places, inside a panel too.
    view.setPlace(ControlId::picStatus, {0, 560, 800, 40});
    // The label's place must read back exactly as given, even though it lies inside picStatus.
    view.setPlace(ControlId::lblStatusCode, {0, 0, 200, 40});
    EXPECT_EQ(view.place(ControlId::picStatus), (PixelRect{0, 560, 800, 40}));
    EXPECT_EQ(view.place(ControlId::lblStatusCode), (PixelRect{0, 0, 200, 40}));

    // The preview's area is the capture control's place.
    view.placePreview({309, 230, 320, 240}, PreviewDrawing{true, false});
    EXPECT_EQ(view.place(ControlId::ezVidCap1), (PixelRect{309, 230, 320, 240}));
}

}  // namespace quintarn::testing

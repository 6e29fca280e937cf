/*
 * Keeps the cbDriver drop-down in step with the capture control's drivers, entry i standing for
 * driver i, and connects the driver the user picks. fill builds the list once at start-up, follow
 * rewrites it in place later, and all three paths end in selectDriver, which turns an index
 * outside the list into no selection.
 */
#include "face/DriverList.h"

#include <exception>

namespace quintarn {

namespace {

constexpr ControlId kList = ControlId::cbDriver;
constexpr const char* kNoDevice = "<none>";

}  // namespace

void DriverList::fill()
{
    // With no driver the list still gets one entry, the placeholder that follow may later clear.
    if (ezVidCap1_.DriverCount() < 1) {
        view_.addListEntry(kList, kNoDevice);
        view_.setListSelection(kList, 0);
        failures_.showInformation("No Video Capture Device!");
        return;
    }
    const int count = ezVidCap1_.DriverCount();
    for (int index = 0; index < count; ++index) {
        view_.addListEntry(kList, ezVidCap1_.DriverName(index));
    }
    selectDriver(ezVidCap1_.DriverIndex(), count);
}

void DriverList::follow()
{
    const int count = ezVidCap1_.DriverCount();
    if (count < 1) {
        return;
    }
    // The placeholder is dropped only when it is the sole entry, nothing is connected and its text
    // matches exactly.
    const bool onlyPlaceholder =
        view_.listCount(kList) == 1 && ezVidCap1_.DriverIndex() < 0 && view_.listEntry(kList, 0) == kNoDevice;
    if (onlyPlaceholder) {
        view_.clearList(kList);
    }
    for (int index = 0; index < count; ++index) {
        const std::string name = ezVidCap1_.DriverName(index);
        // Rows beyond the driver count are never removed, so a vanished driver keeps its row.
        if (index < view_.listCount(kList)) {
            view_.setListEntry(kList, index, name);
        } else {
            view_.addListEntry(kList, name);
        }
    }
    selectDriver(ezVidCap1_.DriverIndex(), count);
}

void DriverList::cbDriver_Click()
{
    const int oldIndex = ezVidCap1_.DriverIndex();
    try {
        ezVidCap1_.setDriverIndex(view_.listSelection(kList));
    } catch (const std::exception&) {
        // Example: connected to 0, the user picks 2 and the call throws; the control is set back
        // to 0 and the list selects 0 again, or nothing when the old index was -1.
        try {
            ezVidCap1_.setDriverIndex(oldIndex);
        } catch (const std::exception&) {
            // The control keeps whatever it still has; the text below says what happened.
        }
        selectDriver(oldIndex, view_.listCount(kList));
        status_.setStatusText("Could not connect!");
    }
}

void DriverList::selectDriver(int index, int count)
{
    // Example: with 3 entries, index 3 or -1 both become -1.
    view_.setListSelection(kList, index >= 0 && index < count ? index : -1);
}

}  // namespace quintarn

#pragma once

#include "capture/CaptureControl.h"
#include "face/FailureReporter.h"
#include "face/StatusPanel.h"
#include "face/WindowView.h"

namespace quintarn {

// The driver list cbDriver: it mirrors the capture control's devices (entry i is driver i, so the
// list's index and DriverIndex are the same number), and a user's choice in it connects the
// control to another device.
class DriverList {
public:
    DriverList(CaptureControl& ezVidCap1, WindowView& view, StatusPanel& status, FailureReporter& failures)
        : ezVidCap1_(ezVidCap1), view_(view), status_(status), failures_(failures)
    {
    }

    // Start-up: every device's name in index order and the connected one selected; with no device
    // the one entry "<none>", selected, and a box that says so.
    void fill();
    // After the control's list changed: entries keep their places, new devices come at the end,
    // one that went keeps its entry (its name says it is gone), and the selection shows the
    // connected device.
    void follow();
    // A user's choice in the list: connects that device. A device that cannot be connected gives
    // way to the previous one again, and the status text says "Could not connect!".
    void cbDriver_Click();

private:
    // Selects the entry of `index`; an index outside the list (no driver connected) selects
    // nothing rather than a wrong name.
    void selectDriver(int index, int count);

    CaptureControl& ezVidCap1_;
    WindowView& view_;
    StatusPanel& status_;
    FailureReporter& failures_;
};

}  // namespace quintarn

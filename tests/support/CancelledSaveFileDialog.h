#pragma once

#include "services/SaveFileDialogPort.h"

namespace quintarn::testing {

// A save dialog that the user always cancels; counts how often it was shown and keeps the window
// that owned it last.
class CancelledSaveFileDialog final : public SaveFileDialogPort {
public:
    bool showSaveDialog(SaveFileDialogRecord& record) override
    {
        ++shown;
        lastOwner = record.hwndOwner;
        return false;
    }
    bool showSavePreviewDialog(SaveFileDialogRecord& record) override
    {
        ++shown;
        lastOwner = record.hwndOwner;
        return false;
    }
    int shown = 0;
    WindowHandle lastOwner = 0;
};

}  // namespace quintarn::testing

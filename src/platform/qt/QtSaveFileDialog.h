#pragma once

#include "services/SaveFileDialogPort.h"

namespace quintarn {

// The save-file dialogs as Qt file dialogs (Qt's own widgets, never the desktop's native dialog,
// which could not carry the read-only box or the preview). The owner is the window whose winId()
// the record names; an unknown or zero owner shows the dialog without one.
class QtSaveFileDialog final : public SaveFileDialogPort {
public:
    bool showSaveDialog(SaveFileDialogRecord& record) override;
    bool showSavePreviewDialog(SaveFileDialogRecord& record) override;

private:
    static bool show(SaveFileDialogRecord& record, bool withVideoPreview);
};

}  // namespace quintarn

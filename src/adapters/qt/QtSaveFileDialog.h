#pragma once

#include "capture/VideoStillReader.h"
#include "services/SaveFileDialogPort.h"

namespace quintarn {

// The save-file dialogs as Qt file dialogs (Qt's own widgets, never the desktop's native dialog,
// which could not carry the read-only box or the preview). The owner is the window whose winId()
// the record names; an unknown or zero owner shows the dialog without one.
class QtSaveFileDialog final : public SaveFileDialogPort {
public:
    // previewTimeoutMs: how long the video dialog may spend on one file's still before it shows none.
    explicit QtSaveFileDialog(int previewTimeoutMs = VideoStillReader::kDefaultTimeoutMs)
        : previewTimeoutMs_(previewTimeoutMs)
    {
    }

    bool showSaveDialog(SaveFileDialogRecord& record) override;
    bool showSavePreviewDialog(SaveFileDialogRecord& record) override;

private:
    bool show(SaveFileDialogRecord& record, bool withVideoPreview) const;

    int previewTimeoutMs_;
};

}  // namespace quintarn

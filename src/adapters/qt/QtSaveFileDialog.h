#pragma once

#include "services/SaveFileDialogPort.h"
#include "services/VideoStillSource.h"

namespace quintarn {

// The save-file dialogs as Qt file dialogs (Qt's own widgets, never the desktop's native dialog,
// which could not carry the read-only box or the preview). The owner is the window whose winId()
// the record names; an unknown or zero owner shows the dialog without one.
class QtSaveFileDialog final : public SaveFileDialogPort {
public:
    // stills: where the video dialog's preview gets a file's first frame from.
    explicit QtSaveFileDialog(VideoStillSource& stills) : stills_(stills) {}

    bool showSaveDialog(SaveFileDialogRecord& record) override;
    bool showSavePreviewDialog(SaveFileDialogRecord& record) override;

private:
    bool show(SaveFileDialogRecord& record, bool withVideoPreview) const;

    VideoStillSource& stills_;
};

}  // namespace quintarn

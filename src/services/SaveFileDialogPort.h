#pragma once

#include "services/SaveFileDialogRecord.h"

namespace quintarn {

// Shows a modal save-file dialog for a record and returns when the user has closed it. True when
// the user confirmed a name; the dialog has then written its results into the record the way the
// Windows dialog does (see SaveFileDialogChoice). False for Cancel and for a dialog that could not
// be shown; the record's results are then not to be read.
class SaveFileDialogPort {
public:
    virtual ~SaveFileDialogPort() = default;
    // The plain save dialog.
    virtual bool showSaveDialog(SaveFileDialogRecord& record) = 0;
    // The save dialog that shows a still of the selected video file beside the file list.
    virtual bool showSavePreviewDialog(SaveFileDialogRecord& record) = 0;
};

}  // namespace quintarn

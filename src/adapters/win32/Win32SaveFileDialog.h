#pragma once

#include "services/SaveFileDialogPort.h"

namespace quintarn {

// The system's own save dialogs: the common one (GetSaveFileNameW, comdlg32) and the Video for
// Windows one with a still of the selected video (GetSaveFileNamePreviewW, msvfw32). The record's
// texts reach them in UTF-16 (OpenFileNameExchange), and a confirmed answer comes back into the
// record in UTF-8. False for Cancel, for a dialog that could not be shown (an owner that is no
// window, a buffer too small for the chosen name) and for an answer too long for the record's
// UTF-8 buffers; the record's results are then not to be read. Text that does not convert (a record
// text that is not UTF-8, a chosen name with an unpaired surrogate) is refused with
// std::range_error, which the save routines also take as no answer.
class Win32SaveFileDialog final : public SaveFileDialogPort {
public:
    bool showSaveDialog(SaveFileDialogRecord& record) override;
    bool showSavePreviewDialog(SaveFileDialogRecord& record) override;
};

}  // namespace quintarn

/*
 * Shows the Qt save dialog window for a record, and only when the user confirms does it write the
 * window's choice back into that record.
 */
#include "adapters/qt/QtSaveFileDialog.h"

#include "adapters/qt/QtSaveFileDialogWindow.h"

#include <QWidget>

namespace quintarn {

bool QtSaveFileDialog::showSaveDialog(SaveFileDialogRecord& record)
{
    return show(record, false);
}

bool QtSaveFileDialog::showSavePreviewDialog(SaveFileDialogRecord& record)
{
    return show(record, true);
}

bool QtSaveFileDialog::show(SaveFileDialogRecord& record, bool withVideoPreview) const
{
    // A zero owner, or a window id that QWidget::find matches to no widget, leaves the dialog
    // without a parent.
    QWidget* owner = record.hwndOwner != 0 ? QWidget::find(static_cast<WId>(record.hwndOwner)) : nullptr;
    QtSaveFileDialogWindow window(record, withVideoPreview, owner, stills_);
    if (window.exec() != QDialog::Accepted) {
        return false;
    }
    // applyTo can still refuse the choice, and then the call answers false like a cancel.
    return window.choice().applyTo(record);
}

}  // namespace quintarn

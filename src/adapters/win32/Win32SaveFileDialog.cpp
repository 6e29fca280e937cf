#include "adapters/win32/Win32SaveFileDialog.h"

#include "base/win32/ComApartment.h"
#include "adapters/win32/OpenFileNameExchange.h"

#include <windows.h>
// The Win32 headers below build on windows.h.
#include <commdlg.h>
#include <vfw.h>

namespace quintarn {

namespace {

template <typename DialogFunction> bool showDialog(DialogFunction dialog, SaveFileDialogRecord& record)
{
    // The Explorer-style dialog browses the shell's namespace, which needs COM on this thread.
    const ComApartment com(ComApartment::Kind::SingleThreaded);
    OpenFileNameExchange exchange(record);
    if (!dialog(&exchange.native())) {
        return false;
    }
    return exchange.writeAnswerInto(record);
}

}  // namespace

bool Win32SaveFileDialog::showSaveDialog(SaveFileDialogRecord& record)
{
    return showDialog(::GetSaveFileNameW, record);
}

bool Win32SaveFileDialog::showSavePreviewDialog(SaveFileDialogRecord& record)
{
    return showDialog(::GetSaveFileNamePreviewW, record);
}

}  // namespace quintarn

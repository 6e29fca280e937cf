#pragma once

#include "services/SaveFileDialogChoice.h"
#include "services/SaveFileDialogRecord.h"

#include <string>
#include <windows.h>
// The Win32 headers below build on windows.h.
#include <commdlg.h>

namespace quintarn {

// A dialog record as the Win32 wide dialogs (GetSaveFileNameW, GetSaveFileNamePreviewW) take it:
// an OPENFILENAMEW whose texts point into buffers this object owns, and the dialog's answer read
// back into the record.
//
// The texts are the record's, in UTF-16: the filter list with its NUL separators, the file and
// title buffers of nMaxFile and nMaxFileTitle UTF-16 units with the record's initial texts, the
// initial folder, the caption and the default extension (without a leading dot). An empty folder,
// caption or default extension is no text at all, which the dialog reads as its default (the
// current folder, "Save As", no extension appended). No hook or template is ever installed, so
// their flags are dropped; a multi-select dialog is always the Explorer-style one
// (OFN_EXPLORER), whose list of names is NUL-separated as the record's is.
class OpenFileNameExchange {
public:
    explicit OpenFileNameExchange(const SaveFileDialogRecord& record);
    OpenFileNameExchange(const OpenFileNameExchange&) = delete;
    OpenFileNameExchange& operator=(const OpenFileNameExchange&) = delete;

    // The record for the dialog call; the dialog writes its answer into it and its buffers.
    OPENFILENAMEW& native() { return native_; }
    // The file buffer, nMaxFile UTF-16 units (read by tests, written by the dialog).
    std::wstring& fileBuffer() { return file_; }

    // What the user chose, as the confirmed dialog left it: one path, or with several files the
    // folder and each name joined into full paths; the filter index; the read-only box.
    SaveFileDialogChoice choice() const;

    // Writes a confirmed dialog's answer into the record: the choice in the record's UTF-8
    // buffers (as SaveFileDialogChoice lays it out, offsets in UTF-8 bytes) and the flags as the
    // dialog left them (less OFN_EXPLORER when only this exchange added it). False, with the
    // record unchanged, when the answer does not fit the record's buffers in UTF-8.
    bool writeAnswerInto(SaveFileDialogRecord& record) const;

private:
    std::wstring filter_;
    std::wstring file_;
    std::wstring fileTitle_;
    std::wstring initialFolder_;
    std::wstring title_;
    std::wstring defaultExtension_;
    DWORD addedFlags_ = 0;
    OPENFILENAMEW native_ = {};
};

}  // namespace quintarn

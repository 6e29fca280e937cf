#pragma once

#include "services/SaveFileDialogRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quintarn {

// What the user chose in a save-file dialog, and how a dialog hands it back in the record.
struct SaveFileDialogChoice {
    // Full paths as the dialog finally takes them (a default extension already appended). More
    // than one only in a multi-select dialog, and then all in one folder.
    std::vector<std::string> paths;
    std::uint32_t filterIndex = 1;  // from 1
    bool readOnlyTicked = false;    // the read-only box as the dialog closes (hidden: as given)

    // Whether the answer fits the record's file and title buffers with their closing NUL.
    bool fitsIn(const SaveFileDialogRecord& record) const;

    // Writes the answer into the record as the Windows dialog does: one path, or with several the
    // folder, a NUL and each name followed by a NUL, all padded with NUL to nMaxFile; the first
    // file's name into the title buffer; nFileOffset and nFileExtension; nFilterIndex; OFN_READONLY
    // from the box; OFN_EXTENSIONDIFFERENT when the extension is not the default one. False, with
    // the record unchanged, when it does not fit.
    bool applyTo(SaveFileDialogRecord& record) const;
};

}  // namespace quintarn

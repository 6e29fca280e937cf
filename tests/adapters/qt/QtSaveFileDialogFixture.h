/*
 * Shared fixture for the Qt save-file dialog tests. Each test builds a SaveFileDialogRecord
 * pointing at a fresh temporary folder whose name holds quotes, a dash and letters beyond ASCII.
 * It then queues ModalUser steps and calls a blocking show method, while the steps act on the
 * modal dialog. Steps must be queued before that call. look copies the dialog's state into a
 * SeenDialog, which the test checks after show returns.
 */
#pragma once

#include "ModalUser.h"
#include "adapters/qt/QtSaveFileDialog.h"
#include "capture/gst/VideoStillReader.h"
#include "services/SaveFileDialogs.h"
#include "support/TemporaryFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <filesystem>
#include <gtest/gtest.h>

namespace quintarn::testing {

// What the dialog showed, as the user saw it.
struct SeenDialog {
    QString title;
    QString folder;
    QStringList filters;
    QStringList shownTypes;  // the file type list as the user reads it
    QString selectedFilter;
    QString defaultSuffix;
    bool confirmsOverwrite = false;
    // Shown and ticked are kept apart: a hidden box can still be ticked.
    bool readOnlyBoxShown = false;
    bool readOnlyBoxTicked = false;
    bool hasPreview = false;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QWidget* owner = nullptr;
};

class QtSaveFileDialogTest : public ::testing::Test {
protected:
    // The folder has to exist before any dialog opens on it; folder is built after temporary
    // because it is declared after it.
    QtSaveFileDialogTest() { std::filesystem::create_directories(folder); }

    // Every record gets the same folder and title, so a test varies only the filter (entries
    // separated by '|'), the flags, the default extension, the filter index and the owner.
    SaveFileDialogRecord record(const std::string& filter, std::uint32_t flags,
                                const std::string& defExt = "bmp", std::int32_t filterIndex = 1,
                                WindowHandle owner = kNoOwnerWindow)
    {
        return SaveFileDialogs::buildRecord("", "", filter, filterIndex, folder.string(),
                                            "Save Frame As Bitmap File", defExt, owner, flags);
    }

    // Looks at the dialog, then lets the next steps act.
    void look(SeenDialog& seen, const std::function<void(QFileDialog*)>& also = {})
    {
        // seen is captured by reference, which works because show blocks until the steps are done.
        // Returning false leaves the step queued so it is retried on the next poll.
        user.then([&seen, also](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                return false;
            }
            seen.title = dialog->windowTitle();
            seen.folder = dialog->directory().absolutePath();
            seen.filters = dialog->nameFilters();
            seen.selectedFilter = dialog->selectedNameFilter();
            if (auto* typeList = dialog->findChild<QComboBox*>("fileTypeCombo")) {
                for (int i = 0; i < typeList->count(); ++i) {
                    seen.shownTypes << typeList->itemText(i);
                }
            }
            seen.defaultSuffix = dialog->defaultSuffix();
            // Overwrite confirmation counts as on unless DontConfirmOverwrite is set.
            seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            auto* readOnly = dialog->findChild<QCheckBox*>("readOnlyBox");
            seen.readOnlyBoxShown = readOnly != nullptr && !readOnly->isHidden();
            seen.readOnlyBoxTicked = readOnly != nullptr && readOnly->isChecked();
            // A preview counts as present only when a QLabel named videoPreview exists.
            seen.hasPreview = dialog->findChild<QLabel*>("videoPreview") != nullptr;
            seen.fileMode = dialog->fileMode();
            seen.owner = dialog->parentWidget();
            // also runs after the state is read, so seen holds what the dialog showed before the
            // test acted.
            if (also) {
                also(dialog);
            }
            return true;
        });
    }

    static std::string fileOf(const SaveFileDialogRecord& record)
    {
        // lpstrFile is a buffer padded with NULs, and the name ends at the first one; for example,
        // "/t/frame.bmp\0\0..." gives "/t/frame.bmp". With no NUL, npos keeps the whole string.
        return record.lpstrFile.substr(0, record.lpstrFile.find('\0'));
    }

    int argc = 1;
    char programName[24] = "qt-save-dialog-test";
    char* argv[2] = {programName, nullptr};
    QApplication application{argc, argv};
    testing::TemporaryFolder temporary;
    std::filesystem::path folder = temporary.path() / "Quintarn \"250\" – Café's";
    // user is declared before dialogs, so its poll timer already runs when a dialog first opens.
    ModalUser user;
    // Patient with the video still: sanitizer builds decode slowly.
    VideoStillReader stills{30'000};
    QtSaveFileDialog dialogs{stills};
};

}  // namespace quintarn::testing

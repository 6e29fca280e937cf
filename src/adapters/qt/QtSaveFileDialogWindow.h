#pragma once

#include "services/SaveFileDialogChoice.h"
#include "services/SaveFileDialogRecord.h"
#include "services/SaveFileDialogSetup.h"
#include "services/VideoStillSource.h"

#include <QFileDialog>
#include <QStringList>

class QCheckBox;
class QLabel;

namespace quintarn {

// One save-file dialog window for a dialog record: title, folder, initial name, the file types
// with the chosen one, the default extension for names typed without one, the question before an
// existing file is replaced (only when the record asks for it), the read-only box unless hidden,
// several files when allowed, and optionally a still of the selected video file. Once the user
// confirms, choice() is the answer to write back into the record.
class QtSaveFileDialogWindow final : public QFileDialog {
    Q_OBJECT

public:
    // Size of the video still, in pixels.
    static constexpr int kPreviewWidthPixels = 200;
    static constexpr int kPreviewHeightPixels = 150;

    QtSaveFileDialogWindow(const SaveFileDialogRecord& record, bool withVideoPreview, QWidget* owner,
                           VideoStillSource& stills);

    SaveFileDialogChoice choice() const;

    // Paths as the file system spells them (bytes, UTF-8 on our systems), and back.
    static QString toQt(const std::string& path);
    static std::string fromQt(const QString& path);

public slots:
    void accept() override;

private:
    QStringList chosenPaths() const;
    bool askToReplace(const QString& path);
    void showPreviewOfSelection();
    void showPreviewOf(const QString& path);
    // The Qt name filter for a file type: "Bitmap files (*.bmp)", patterns in the last brackets.
    static QString qtNameFilter(const FileTypeFilter& filter);

    const SaveFileDialogRecord& record_;
    SaveFileDialogSetup setup_;
    QStringList nameFilters_;
    QCheckBox* readOnlyBox_ = nullptr;
    QLabel* preview_ = nullptr;
    VideoStillSource& stills_;
    // A typed name that Qt cannot take as it stands (one with double quotes, which Qt reads as a
    // list of names), once this dialog has taken it itself.
    QString typedPathTakenHere_;
};

}  // namespace quintarn

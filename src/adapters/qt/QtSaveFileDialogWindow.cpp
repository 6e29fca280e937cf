/*
 * Builds a Qt widget file dialog from a save-dialog record and turns the user's confirmation into
 * a SaveFileDialogChoice. The constructor reads the record through SaveFileDialogSetup and adds
 * the preview label and the read-only box to the dialog's grid layout. accept() checks that the
 * answer fits the record's buffer. It also takes names holding double quotes itself, kept in
 * typedPathTakenHere_, which chosenPaths() and choice() then prefer over Qt's selection. The
 * preview follows the selection models of the dialog's item views.
 */
#include "adapters/qt/QtSaveFileDialogWindow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <optional>

namespace quintarn {

QString QtSaveFileDialogWindow::toQt(const std::string& path)
{
    // decodeName reads the bytes in the local 8-bit encoding, and encodeName in fromQt gives the
    // same bytes back.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string QtSaveFileDialogWindow::fromQt(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QtSaveFileDialogWindow::QtSaveFileDialogWindow(const SaveFileDialogRecord& record, bool withVideoPreview,
                                               QWidget* owner, VideoStillSource& stills)
    : QFileDialog(owner), record_(record), setup_(SaveFileDialogSetup::fromRecord(record)), stills_(stills)
{
    setObjectName("saveFileDialog");
    // Only Qt's own dialog has the grid layout that the preview and read-only box are added to
    // below.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    if (setup_.multiSelect) {
        // With multiSelect, fileMustExist does not matter, because ExistingFiles already accepts
        // only existing files.
        setFileMode(QFileDialog::ExistingFiles);
    } else {
        setFileMode(setup_.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    // The option has the opposite sense: a record that asks for the prompt clears
    // DontConfirmOverwrite.
    setOption(QFileDialog::DontConfirmOverwrite, !setup_.overwritePrompt);
    if (!setup_.title.empty()) {
        setWindowTitle(QString::fromStdString(setup_.title));
    }
    if (!setup_.initialFolder.empty()) {
        setDirectory(toQt(setup_.initialFolder));
    }
    if (!setup_.defaultExtension.empty()) {
        setDefaultSuffix(QString::fromStdString(setup_.defaultExtension));
    }
    for (const auto& filter : setup_.filters) {
        nameFilters_ << qtNameFilter(filter);
    }
    if (!nameFilters_.isEmpty()) {
        setNameFilters(nameFilters_);
        // selectedFilter counts from 1, as choice() writes it back, so 2 selects the second
        // filter.
        selectNameFilter(nameFilters_.at(setup_.selectedFilter - 1));
    }
    if (!setup_.initialName.empty()) {
        selectFile(toQt(setup_.initialName));
    }

    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (withVideoPreview) {
        preview_ = new QLabel(tr("No preview"), this);
        preview_->setObjectName("videoPreview");
        preview_->setFixedSize(kPreviewWidthPixels, kPreviewHeightPixels);
        preview_->setAlignment(Qt::AlignCenter);
        preview_->setFrameShape(QFrame::StyledPanel);
        if (grid != nullptr) {
            // The preview goes in a new column to the right that spans every row of the dialog.
            grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1);
        }
        // A click in the file list selects a file; the still follows the selection.
        for (auto* view : findChildren<QAbstractItemView*>()) {
            if (view->selectionModel() != nullptr) {
                connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                        &QtSaveFileDialogWindow::showPreviewOfSelection);
            }
        }
    }
    if (setup_.showReadOnlyBox) {
        readOnlyBox_ = new QCheckBox(tr("&Read-only"), this);
        readOnlyBox_->setObjectName("readOnlyBox");
        readOnlyBox_->setChecked(setup_.readOnlyTicked);
        if (grid != nullptr) {
            // The box goes in a new row below, and a column span of -1 reaches the last column.
            grid->addWidget(readOnlyBox_, grid->rowCount(), 0, 1, -1);
        }
    }
}

QStringList QtSaveFileDialogWindow::chosenPaths() const
{
    // A path taken in accept() replaces Qt's selection, which would have split the quoted name
    // into several names.
    return typedPathTakenHere_.isEmpty() ? selectedFiles() : QStringList{typedPathTakenHere_};
}

SaveFileDialogChoice QtSaveFileDialogWindow::choice() const
{
    SaveFileDialogChoice answer;
    for (const QString& path : chosenPaths()) {
        answer.paths.push_back(fromQt(path));
    }
    // If the text Qt reports matches none of ours, the file type combo box is used, but only when
    // it has as many entries as our filters, so that positions agree.
    auto filterIndex = nameFilters_.indexOf(selectedNameFilter());
    if (const auto* typeList = findChild<QComboBox*>("fileTypeCombo");
        filterIndex < 0 && typeList != nullptr && typeList->count() == nameFilters_.size()) {
        filterIndex = typeList->currentIndex();
    }
    // Qt's index counts from 0 and the record's from 1: the third filter, 2, becomes 3. If nothing
    // matched, the record's own index stays.
    answer.filterIndex =
        filterIndex >= 0 ? static_cast<std::uint32_t>(filterIndex + 1) : record_.nFilterIndex;
    // Without the box, the tick stays as the record set it.
    answer.readOnlyTicked = readOnlyBox_ != nullptr ? readOnlyBox_->isChecked() : setup_.readOnlyTicked;
    return answer;
}

bool QtSaveFileDialogWindow::askToReplace(const QString& path)
{
    // No is the default button, so pressing Enter keeps the existing file.
    return QMessageBox::warning(
               this, windowTitle(),
               tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void QtSaveFileDialogWindow::accept()
{
    // This is cleared first, so that a name refused earlier cannot leak into choice() below.
    typedPathTakenHere_.clear();
    auto* nameEdit = findChild<QLineEdit*>("fileNameEdit");
    const QString typed = nameEdit != nullptr ? nameEdit->text() : QString();
    // This only happens when one file is chosen that need not exist, and the typed name holds a
    // double quote.
    const bool takeTypedNameHere = fileMode() == QFileDialog::AnyFile && typed.contains('"');
    QString typedPath;
    if (takeTypedNameHere) {
        // Qt would read "a" "b" as two names; here one name may hold quotes.
        typedPath = QDir::isAbsolutePath(typed) ? typed : directory().absoluteFilePath(typed);
        // For a folder, the dialog goes into it, clears the name and stays open, as it does for a
        // plain folder name.
        if (QFileInfo(typedPath).isDir()) {
            setDirectory(typedPath);
            nameEdit->clear();
            return;
        }
        // The default extension is added through the byte path, the same way the record spells it.
        typedPath = toQt(setup_.withDefaultExtension(fromQt(typedPath)));
        // This is set before choice() so that the length check sees this path and not Qt's
        // selection.
        typedPathTakenHere_ = typedPath;
    }

    // The record's buffer takes a path of nMaxFile - 1 bytes at most; a longer one would come
    // back as a failure, so the user hears it here and can pick a shorter name.
    const SaveFileDialogChoice answer = choice();
    // With no path chosen, Qt's own accept below decides what happens.
    if (!answer.paths.empty() && !answer.fitsIn(record_)) {
        typedPathTakenHere_.clear();
        QMessageBox::warning(this, windowTitle(),
                             tr("This name is too long. A full path may have at most %1 bytes here.")
                                 .arg(record_.nMaxFile - 1));
        return;
    }

    if (!takeTypedNameHere) {
        // Qt's accept does its own existence checks and the overwrite question that the
        // constructor set up.
        QFileDialog::accept();
        return;
    }
    // Qt's overwrite question is skipped for this path, so it is asked here; No leaves the dialog
    // open.
    if (setup_.overwritePrompt && QFileInfo::exists(typedPath) && !askToReplace(typedPath)) {
        typedPathTakenHere_.clear();
        return;
    }
    // QDialog::accept closes the dialog without QFileDialog reading the typed name again.
    QDialog::accept();
}

QString QtSaveFileDialogWindow::qtNameFilter(const FileTypeFilter& filter)
{
    // Qt takes the patterns from the filter's last parenthesised group, separated by spaces.
    QString patterns = QString::fromStdString(filter.pattern).replace(';', ' ').simplified();
    if (patterns.isEmpty()) {
        // With no pattern at all, the type lists every file.
        patterns = "*";
    }
    const QString description = QString::fromStdString(filter.description);
    // "Bitmap files (*.bmp)" with the pattern "*.bmp" already says it all, and is shown as it is.
    if (description.endsWith("(" + patterns + ")")) {
        return description;
    }
    return description + " (" + patterns + ")";
}

void QtSaveFileDialogWindow::showPreviewOfSelection()
{
    const QStringList selected = selectedFiles();
    // Only the first selected file is previewed, and an empty selection clears the preview.
    showPreviewOf(selected.isEmpty() ? QString() : selected.first());
}

void QtSaveFileDialogWindow::showPreviewOf(const QString& path)
{
    // A dialog without the preview has no label to fill.
    if (preview_ == nullptr) {
        return;
    }
    std::optional<VideoStill> still;
    // Folders and paths that do not exist get "No preview" without asking the still source.
    if (QFileInfo(path).isFile()) {
        still = stills_.stillOf(fromQt(path), kPreviewWidthPixels, kPreviewHeightPixels);
    }
    if (!still) {
        preview_->setPixmap(QPixmap());
        preview_->setText(tr("No preview"));
        return;
    }
    // The still has three bytes a pixel, packed without padding: a still 200 wide has 600 bytes a
    // row.
    const QImage image(still->rgb.data(), still->widthPixels, still->heightPixels, still->widthPixels * 3,
                       QImage::Format_RGB888);
    // The still's bytes go away with `still`: the picture keeps a copy.
    preview_->setPixmap(QPixmap::fromImage(image.copy()));
}

}  // namespace quintarn

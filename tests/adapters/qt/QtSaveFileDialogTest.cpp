// The Qt save-file dialog on Qt's offscreen platform, driven as a user would: the test types
// into the real dialog widgets and clicks its buttons.
#include "QtSaveFileDialogFixture.h"


#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <fstream>
#include <gtest/gtest.h>

namespace quintarn {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::QtSaveFileDialogTest;
using testing::SeenDialog;

// With OVERWRITEPROMPT and HIDEREADONLY, typing "frame" should be saved as frame.bmp in the folder
// the record names.
TEST_F(QtSaveFileDialogTest, PlainDialogShowsTheRecordAndAppendsTheDefaultExtension)
{
    auto saveRecord = record("Bitmap files (*.bmp)|*.bmp", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    SeenDialog seen;
    look(seen);
    user.typeAndSave("frame");
    // ASSERT stops the test here, so the record is never checked after a cancel.
    ASSERT_TRUE(dialogs.showSaveDialog(saveRecord));
    EXPECT_TRUE(user.finished());

    EXPECT_EQ(seen.title, "Save Frame As Bitmap File");
    EXPECT_EQ(seen.folder, QString::fromStdString(folder.string()));
    EXPECT_EQ(seen.shownTypes, QStringList{"Bitmap files (*.bmp)"});
    EXPECT_EQ(seen.selectedFilter, "Bitmap files (*.bmp)");
    EXPECT_EQ(seen.defaultSuffix, "bmp");
    EXPECT_TRUE(seen.confirmsOverwrite);
    EXPECT_FALSE(seen.readOnlyBoxShown);
    EXPECT_FALSE(seen.hasPreview);
    EXPECT_EQ(seen.owner, nullptr);

    EXPECT_EQ(fileOf(saveRecord), (folder / "frame.bmp").string());
    // The buffer keeps its 1024 characters; the file title check takes 10 characters so that the
    // closing NUL after "frame.bmp" is part of the comparison.
    EXPECT_EQ(saveRecord.lpstrFile.size(), 1024u);
    EXPECT_EQ(saveRecord.lpstrFileTitle.substr(0, 10), "frame.bmp\0"s);
    EXPECT_EQ(saveRecord.nFilterIndex, 1u);
    // The flags come back just as they were given.
    EXPECT_EQ(saveRecord.Flags, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
}

TEST_F(QtSaveFileDialogTest, TypedNamesAreTakenWholeWithQuotesAndLettersBeyondAscii)
{
    const struct {
        QString typed;
        std::string taken;
    } cases[] = {
        {"frame.png", "frame.png"},
        {"my \"best\" frame", "my \"best\" frame.bmp"},
        {"\"quoted\"", "\"quoted\".bmp"},
        {"été à l'aube", "été à l'aube.bmp"},
        {"sub folder/inner", "sub folder/inner.bmp"},
    };
    fs::create_directories(folder / "sub folder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken);
        auto saveRecord = record("Bitmap files (*.bmp)|*.bmp", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
        user.typeAndSave(c.typed);
        ASSERT_TRUE(dialogs.showSaveDialog(saveRecord));
        EXPECT_EQ(fileOf(saveRecord), (folder / c.taken).string());
        // nFileOffset is where the bare name starts. For "sub folder/inner.bmp" it is the full
        // path length minus 9, the length of "inner.bmp", which points just past the last slash.
        EXPECT_EQ(saveRecord.nFileOffset,
                  (folder / c.taken).string().size() - fs::path(c.taken).filename().string().size());
    }
}

TEST_F(QtSaveFileDialogTest, ExistingFileIsReplacedOnlyAfterTheUserAgrees)
{
    for (const auto* name : {"old.bmp", "old \"q\".bmp"}) {
        SCOPED_TRACE(name);
        {
            // The block closes the stream, so the file exists with its contents before the dialog
            // opens.
            std::ofstream(folder / name) << "earlier";
        }
        // The stem is typed without .bmp, and the default extension turns it back into the
        // existing name.
        const QString typed = QString::fromStdString(fs::path(name).stem().string());
        // "No" keeps the dialog open; the user then cancels.
        auto saveRecord = record("Bitmap files (*.bmp)|*.bmp", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
        QString question;
        // Answering No to the overwrite question leaves the dialog open, and the next step then
        // cancels it.
        user.typeAndSave(typed);
        user.answerBox(QMessageBox::No, &question);
        user.cancelDialog();
        EXPECT_FALSE(dialogs.showSaveDialog(saveRecord));
        EXPECT_TRUE(question.contains("already exists")) << question.toStdString();
        EXPECT_TRUE(question.contains(QString::fromStdString(name)));

        // The same record is used again after the cancel, since a cancel leaves the record
        // unchanged.
        user.typeAndSave(typed);
        user.answerBox(QMessageBox::Yes);
        ASSERT_TRUE(dialogs.showSaveDialog(saveRecord));
        EXPECT_EQ(fileOf(saveRecord), (folder / name).string());
        EXPECT_TRUE(user.finished());
    }
}

TEST_F(QtSaveFileDialogTest, WithoutTheFlagNoQuestionIsAsked)
{
    {
        std::ofstream(folder / "clip.avi") << "earlier";
    }
    // Flags 0 means no overwrite question, so Save on the existing clip.avi returns without a
    // message box step.
    auto videoRecord = record("AVI files (*.avi)|*.avi", 0, "avi");
    SeenDialog seen;
    look(seen);
    user.typeAndSave("clip");
    ASSERT_TRUE(dialogs.showSavePreviewDialog(videoRecord));
    EXPECT_FALSE(seen.confirmsOverwrite);
    EXPECT_TRUE(seen.hasPreview);
    EXPECT_EQ(fileOf(videoRecord), (folder / "clip.avi").string());
}

// Each row gives the flags going in, whether the box shows, whether it starts ticked, whether the
// user clicks it, and the flags expected back. For example, OFN_READONLY with a click unticks the
// box and gives 0.
TEST_F(QtSaveFileDialogTest, ReadOnlyBoxIsShownUnlessHiddenAndReportedInTheFlags)
{
    const struct {
        std::uint32_t flags;
        bool shown, tickedAtStart, click;
        std::uint32_t flagsAfter;
    } cases[] = {
        {0, true, false, true, OFN_READONLY},
        {OFN_READONLY, true, true, true, 0},
        {OFN_READONLY, true, true, false, OFN_READONLY},
        {OFN_HIDEREADONLY, false, false, false, OFN_HIDEREADONLY},
        {OFN_HIDEREADONLY | OFN_READONLY, false, true, false, OFN_HIDEREADONLY | OFN_READONLY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        auto videoRecord = record("AVI files (*.avi)|*.avi", c.flags, "avi");
        SeenDialog seen;
        // click is copied into the lambda, because look's step runs later, during show.
        const bool click = c.click;
        look(seen, [click](QFileDialog* dialog) {
            // The box is clicked only when it exists; the rows with a hidden box never click.
            if (auto* box = dialog->findChild<QCheckBox*>("readOnlyBox"); box != nullptr && click) {
                box->click();
            }
        });
        user.typeAndSave("clip");
        ASSERT_TRUE(dialogs.showSavePreviewDialog(videoRecord));
        EXPECT_EQ(seen.readOnlyBoxShown, c.shown);
        if (c.shown) {
            EXPECT_EQ(seen.readOnlyBoxTicked, c.tickedAtStart);
        }
        EXPECT_EQ(videoRecord.Flags, c.flagsAfter);
    }
}

TEST_F(QtSaveFileDialogTest, FileTypeShownFirstAndTheOneChosenComeBackByIndex)
{
    // Filter index 2 opens the dialog on Matroska. The step then switches to the first filter and
    // types "clip.mkv", so index 1 comes back, and the flags get OFN_EXTENSIONDIFFERENT because
    // mkv differs from the default extension avi.
    auto twoTypes = record("AVI files (*.avi)|*.avi|Matroska (*.mkv)|*.mkv", 0, "avi", 2);
    SeenDialog seen;
    look(seen, [](QFileDialog* dialog) { dialog->selectNameFilter(dialog->nameFilters().at(0)); });
    user.typeAndSave("clip.mkv");
    ASSERT_TRUE(dialogs.showSavePreviewDialog(twoTypes));
    EXPECT_EQ(seen.shownTypes, (QStringList{"AVI files (*.avi)", "Matroska (*.mkv)"}));
    EXPECT_EQ(seen.selectedFilter, "Matroska (*.mkv)");
    EXPECT_TRUE(user.finished());
    EXPECT_EQ(twoTypes.nFilterIndex, 1u);
    EXPECT_EQ(twoTypes.Flags & OFN_EXTENSIONDIFFERENT, OFN_EXTENSIONDIFFERENT);
    // Entry 1 is the first filter, with its description and pattern separated by a NUL.
    EXPECT_EQ(SaveFileDialogs::GetFilterEntry(twoTypes.lpstrFilter, 1), "AVI files (*.avi)\0*.avi"s);
}

TEST_F(QtSaveFileDialogTest, NameTooLongForTheBufferIsRefusedInTheDialog)
{
    // A deep folder, so that a name the file system takes (255 bytes at most) overflows the buffer.
    folder = folder / std::string(200, 'a') / std::string(200, 'b') / std::string(200, 'c') /
             std::string(200, 'd');
    // Four 200-character levels put the folder path at more than 800 characters.
    fs::create_directories(folder);
    auto saveRecord = record("Bitmap files (*.bmp)|*.bmp", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    // The longest name that leaves room for ".bmp" and the closing NUL in 1024 bytes.
    const std::size_t room = 1023 - (folder.string().size() + 1) - 4;
    // Keeping room under 250 means that room + 1 letters plus ".bmp" still fit the file system's
    // 255-byte limit, so only the buffer can refuse the name.
    ASSERT_LT(room, 250u);
    QString warning;
    // The name one letter too long brings up a warning; after Ok the dialog is still open and
    // accepts the name that just fits.
    user.typeAndSave(QString(static_cast<int>(room + 1), 'n'));
    user.answerBox(QMessageBox::Ok, &warning);
    user.typeAndSave(QString(static_cast<int>(room), 'n'));
    ASSERT_TRUE(dialogs.showSaveDialog(saveRecord));
    EXPECT_TRUE(user.finished());
    EXPECT_TRUE(warning.contains("too long")) << warning.toStdString();
    // 1023 characters leave the last of the 1024 for the closing NUL.
    EXPECT_EQ(fileOf(saveRecord).size(), 1023u);
}

TEST_F(QtSaveFileDialogTest, SeveralFilesComeBackAsFolderAndNames)
{
    for (const auto* name : {"a.avi", "b c.avi"}) {
        std::ofstream(folder / name) << "x";
    }
    // Multi-select with OFN_FILEMUSTEXIST needs the files to exist, so both are written before the
    // dialog opens.
    auto multi = record("AVI files (*.avi)|*.avi", OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, "avi");
    SeenDialog seen;
    look(seen);
    // Several names are typed as quoted strings separated by a space, and "b c.avi" keeps its
    // inner space.
    user.typeAndSave("\"a.avi\" \"b c.avi\"");
    ASSERT_TRUE(dialogs.showSavePreviewDialog(multi));
    EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFiles);
    // The expected result is the folder, then each name, each ending in a NUL, then one more NUL
    // to end the list. Only that prefix of the buffer is compared.
    const std::string expected = folder.string() + "\0a.avi\0b c.avi\0\0"s;
    EXPECT_EQ(multi.lpstrFile.substr(0, expected.size()), expected);
}

TEST_F(QtSaveFileDialogTest, CancelLeavesTheRecordAlone)
{
    auto saveRecord = record("Bitmap files (*.bmp)|*.bmp", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    // The whole buffer is compared after the cancel, padding included.
    const auto before = saveRecord.lpstrFile;
    user.cancelDialog();
    EXPECT_FALSE(dialogs.showSaveDialog(saveRecord));
    EXPECT_EQ(saveRecord.lpstrFile, before);
    EXPECT_EQ(saveRecord.nFilterIndex, 1u);
}

TEST_F(QtSaveFileDialogTest, OwnerIsTheWindowTheRecordNames)
{
    QWidget window;
    window.show();
    // Asking for winId gives the window a native handle that a record can name.
    const auto handle = static_cast<WindowHandle>(window.winId());
    for (const auto& [owner, expected] : {std::pair<WindowHandle, QWidget*>{handle, &window},
                                          {kNoOwnerWindow, nullptr},
                                          {123456789, nullptr}}) {
        auto saveRecord = record("Bitmap files (*.bmp)|*.bmp", OFN_HIDEREADONLY, "bmp", 1, owner);
        SeenDialog seen;
        look(seen);
        user.cancelDialog();
        // The result is ignored because only the owner is checked.
        dialogs.showSaveDialog(saveRecord);
        EXPECT_EQ(seen.owner, expected) << owner;
    }
}

}  // namespace
}  // namespace quintarn

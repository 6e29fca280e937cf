// The Qt save-file dialog on Qt's offscreen platform, driven as a user would: the test types
// into the real dialog widgets and clicks its buttons.
#include "adapters/qt/QtSaveFileDialog.h"

#include "services/SaveCommands.h"
#include "services/SaveFileDialogs.h"
#include "support/FakeCaptureControl.h"
#include "support/RecordingMessageBox.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <fstream>
#include <functional>
#include <gst/gst.h>
#include <gtest/gtest.h>

namespace quintarn {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Plays the user: each step waits until the modal window it expects is on top, then acts. Actions
// that open another modal window run as events of their own, so that the steps go on inside it.
class ModalUser : public QObject {
public:
    using Step = std::function<bool(QWidget* modal)>;

    // A step that never finds its window ends every open dialog after this long, so that a broken
    // dialog fails its test instead of hanging it.
    static constexpr int kPatienceMs = 20'000;

    ModalUser()
    {
        patience_.setSingleShot(true);
        patience_.setInterval(kPatienceMs);
        QObject::connect(&patience_, &QTimer::timeout, this, [this] {
            gaveUp_ = true;
            steps_.clear();
            while (auto* modal = QApplication::activeModalWidget()) {
                auto* dialog = qobject_cast<QDialog*>(modal);
                if (dialog == nullptr) {
                    break;
                }
                dialog->reject();
            }
        });
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!steps_.empty() && modal != nullptr && modal->isVisible() && steps_.front()(modal)) {
                steps_.pop_front();
            }
        });
        poll_.start();
    }

    void then(Step step)
    {
        steps_.push_back(std::move(step));
        patience_.start();
    }
    // Every step was taken, none given up.
    bool finished() const { return steps_.empty() && !gaveUp_; }

    // In the file dialog: types a name into the name box and presses Save.
    void typeAndSave(const QString& name)
    {
        then([name](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                return false;
            }
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
            pressLater(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save));
            return true;
        });
    }
    void cancelDialog()
    {
        then([](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                return false;
            }
            pressLater(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
            return true;
        });
    }
    // In a message box over the dialog: reads its text and presses a button.
    void answerBox(QMessageBox::StandardButton button, QString* text = nullptr)
    {
        then([button, text](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                return false;
            }
            if (text != nullptr) {
                *text = box->text();
            }
            pressLater(box->button(button));
            return true;
        });
    }

private:
    static void pressLater(QAbstractButton* button)
    {
        QTimer::singleShot(0, button, [button] { button->click(); });
    }

    QTimer poll_;
    QTimer patience_;
    bool gaveUp_ = false;
    std::deque<Step> steps_;
};

// What the dialog showed, as the user saw it.
struct SeenDialog {
    QString title;
    QString folder;
    QStringList filters;
    QStringList shownTypes;  // the file type list as the user reads it
    QString selectedFilter;
    QString defaultSuffix;
    bool confirmsOverwrite = false;
    bool readOnlyBoxShown = false;
    bool readOnlyBoxTicked = false;
    bool hasPreview = false;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QWidget* owner = nullptr;
};

class QtSaveFileDialogTest : public ::testing::Test {
protected:
    QtSaveFileDialogTest() { fs::create_directories(folder); }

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
            seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            auto* readOnly = dialog->findChild<QCheckBox*>("readOnlyBox");
            seen.readOnlyBoxShown = readOnly != nullptr && !readOnly->isHidden();
            seen.readOnlyBoxTicked = readOnly != nullptr && readOnly->isChecked();
            seen.hasPreview = dialog->findChild<QLabel*>("videoPreview") != nullptr;
            seen.fileMode = dialog->fileMode();
            seen.owner = dialog->parentWidget();
            if (also) {
                also(dialog);
            }
            return true;
        });
    }

    static std::string fileOf(const SaveFileDialogRecord& record)
    {
        return record.lpstrFile.substr(0, record.lpstrFile.find('\0'));
    }

    int argc = 1;
    char programName[24] = "qt-save-dialog-test";
    char* argv[2] = {programName, nullptr};
    QApplication application{argc, argv};
    testing::TemporaryFolder temporary;
    fs::path folder = temporary.path() / "Quintarn \"250\" – Café's";
    ModalUser user;
    // Patient with the video still: sanitizer builds decode slowly.
    QtSaveFileDialog dialogs{30'000};
};

TEST_F(QtSaveFileDialogTest, PlainDialogShowsTheRecordAndAppendsTheDefaultExtension)
{
    auto saveRecord = record("Bitmap files (*.bmp)|*.bmp", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    SeenDialog seen;
    look(seen);
    user.typeAndSave("frame");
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
    EXPECT_EQ(saveRecord.lpstrFile.size(), 1024u);
    EXPECT_EQ(saveRecord.lpstrFileTitle.substr(0, 10), "frame.bmp\0"s);
    EXPECT_EQ(saveRecord.nFilterIndex, 1u);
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
        EXPECT_EQ(saveRecord.nFileOffset,
                  (folder / c.taken).string().size() - fs::path(c.taken).filename().string().size());
    }
}

TEST_F(QtSaveFileDialogTest, ExistingFileIsReplacedOnlyAfterTheUserAgrees)
{
    for (const auto* name : {"old.bmp", "old \"q\".bmp"}) {
        SCOPED_TRACE(name);
        {
            std::ofstream(folder / name) << "earlier";
        }
        const QString typed = QString::fromStdString(fs::path(name).stem().string());
        // "No" keeps the dialog open; the user then cancels.
        auto saveRecord = record("Bitmap files (*.bmp)|*.bmp", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
        QString question;
        user.typeAndSave(typed);
        user.answerBox(QMessageBox::No, &question);
        user.cancelDialog();
        EXPECT_FALSE(dialogs.showSaveDialog(saveRecord));
        EXPECT_TRUE(question.contains("already exists")) << question.toStdString();
        EXPECT_TRUE(question.contains(QString::fromStdString(name)));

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
    auto videoRecord = record("AVI files (*.avi)|*.avi", 0, "avi");
    SeenDialog seen;
    look(seen);
    user.typeAndSave("clip");
    ASSERT_TRUE(dialogs.showSavePreviewDialog(videoRecord));
    EXPECT_FALSE(seen.confirmsOverwrite);
    EXPECT_TRUE(seen.hasPreview);
    EXPECT_EQ(fileOf(videoRecord), (folder / "clip.avi").string());
}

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
        const bool click = c.click;
        look(seen, [click](QFileDialog* dialog) {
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
    EXPECT_EQ(SaveFileDialogs::GetFilterEntry(twoTypes.lpstrFilter, 1), "AVI files (*.avi)\0*.avi"s);
}

TEST_F(QtSaveFileDialogTest, NameTooLongForTheBufferIsRefusedInTheDialog)
{
    // A deep folder, so that a name the file system takes (255 bytes at most) overflows the buffer.
    folder = folder / std::string(200, 'a') / std::string(200, 'b') / std::string(200, 'c') /
             std::string(200, 'd');
    fs::create_directories(folder);
    auto saveRecord = record("Bitmap files (*.bmp)|*.bmp", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    // The longest name that leaves room for ".bmp" and the closing NUL in 1024 bytes.
    const std::size_t room = 1023 - (folder.string().size() + 1) - 4;
    ASSERT_LT(room, 250u);
    QString warning;
    user.typeAndSave(QString(static_cast<int>(room + 1), 'n'));
    user.answerBox(QMessageBox::Ok, &warning);
    user.typeAndSave(QString(static_cast<int>(room), 'n'));
    ASSERT_TRUE(dialogs.showSaveDialog(saveRecord));
    EXPECT_TRUE(user.finished());
    EXPECT_TRUE(warning.contains("too long")) << warning.toStdString();
    EXPECT_EQ(fileOf(saveRecord).size(), 1023u);
}

TEST_F(QtSaveFileDialogTest, SeveralFilesComeBackAsFolderAndNames)
{
    for (const auto* name : {"a.avi", "b c.avi"}) {
        std::ofstream(folder / name) << "x";
    }
    auto multi = record("AVI files (*.avi)|*.avi", OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, "avi");
    SeenDialog seen;
    look(seen);
    user.typeAndSave("\"a.avi\" \"b c.avi\"");
    ASSERT_TRUE(dialogs.showSavePreviewDialog(multi));
    EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFiles);
    const std::string expected = folder.string() + "\0a.avi\0b c.avi\0\0"s;
    EXPECT_EQ(multi.lpstrFile.substr(0, expected.size()), expected);
}

TEST_F(QtSaveFileDialogTest, CancelLeavesTheRecordAlone)
{
    auto saveRecord = record("Bitmap files (*.bmp)|*.bmp", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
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
    const auto handle = static_cast<WindowHandle>(window.winId());
    for (const auto& [owner, expected] : {std::pair<WindowHandle, QWidget*>{handle, &window},
                                          {kNoOwnerWindow, nullptr},
                                          {123456789, nullptr}}) {
        auto saveRecord = record("Bitmap files (*.bmp)|*.bmp", OFN_HIDEREADONLY, "bmp", 1, owner);
        SeenDialog seen;
        look(seen);
        user.cancelDialog();
        dialogs.showSaveDialog(saveRecord);
        EXPECT_EQ(seen.owner, expected) << owner;
    }
}

TEST_F(QtSaveFileDialogTest, PreviewShowsAStillOfTheSelectedVideo)
{
    gst_init(nullptr, nullptr);
    const fs::path video = folder / "clip \"1\".avi";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(
        "videotestsrc num-buffers=3 ! video/x-raw,width=64,height=48 ! jpegenc ! avimux ! filesink name=out",
        &error);
    ASSERT_NE(pipeline, nullptr);
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    g_object_set(out, "location", video.c_str(), nullptr);
    gst_object_unref(out);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* done = gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    ASSERT_NE(done, nullptr);
    gst_message_unref(done);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);

    auto videoRecord = record("AVI files (*.avi)|*.avi", 0, "avi");
    QSize stillSize;
    bool noPreviewAtFirst = false;
    user.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            return false;
        }
        noPreviewAtFirst = dialog->findChild<QLabel*>("videoPreview")->pixmap().isNull();
        return true;
    });
    // The file list fills in the background; once the file is listed, the user clicks it.
    user.then([&](QWidget* modal) {
        auto* list = modal->findChild<QListView*>("listView");
        auto* files = list != nullptr ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
        const QModelIndex row =
            files != nullptr ? files->index(QString::fromStdString(video.string())) : QModelIndex();
        if (!row.isValid()) {
            return false;
        }
        list->setCurrentIndex(row);
        return true;
    });
    user.then([&](QWidget* modal) {
        auto* preview = modal->findChild<QLabel*>("videoPreview");
        if (preview == nullptr || preview->pixmap().isNull()) {
            return false;
        }
        stillSize = preview->pixmap().size();
        return true;
    });
    user.cancelDialog();
    EXPECT_FALSE(dialogs.showSavePreviewDialog(videoRecord));
    EXPECT_TRUE(user.finished());
    EXPECT_TRUE(noPreviewAtFirst);
    EXPECT_EQ(stillSize, QSize(64, 48));
}

// The frame save command with the real dialog: the file lands under the typed name.
TEST_F(QtSaveFileDialogTest, SaveCommandWritesTheFrameWhereTheUserTypedIt)
{
    testing::FakeCaptureControl capture;
    capture.setWriteFiles(true);
    testing::RecordingMessageBox messages;
    SaveCommands commands(capture, messages, dialogs, folder);
    user.typeAndSave("my \"best\" frame – été's");
    commands.cmdSaveDIB_Click();
    EXPECT_TRUE(fs::is_regular_file(folder / "my \"best\" frame – été's.bmp"));
    EXPECT_TRUE(messages.requests().empty());
}

}  // namespace
}  // namespace quintarn

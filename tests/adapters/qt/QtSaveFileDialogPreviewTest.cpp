// The Qt save-file dialog's video still and the save command through the real dialog, on Qt's
// offscreen platform, driven as a user would.
#include "QtSaveFileDialogFixture.h"

#include "services/SaveCommands.h"
#include "support/FakeCaptureControl.h"
#include "support/RecordingMessageBox.h"

#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <gst/gst.h>
#include <gtest/gtest.h>

namespace quintarn {
namespace {

namespace fs = std::filesystem;
using testing::QtSaveFileDialogTest;

// Writes a three-frame 64x48 AVI with GStreamer, then checks that the preview label starts empty
// and holds a 64x48 still once the user selects that file.
TEST_F(QtSaveFileDialogTest, PreviewShowsAStillOfTheSelectedVideo)
{
    gst_init(nullptr, nullptr);
    const fs::path video = folder / "clip \"1\".avi";
    GError* error = nullptr;
    // num-buffers=3 makes the test source stop after three frames, so the pipeline reaches end of
    // stream by itself.
    GstElement* pipeline = gst_parse_launch(
        "videotestsrc num-buffers=3 ! video/x-raw,width=64,height=48 ! jpegenc ! avimux ! filesink name=out",
        &error);
    ASSERT_NE(pipeline, nullptr);
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    // Passed as a property, the path's quotes and spaces need no escaping in the launch string.
    g_object_set(out, "location", video.c_str(), nullptr);
    gst_object_unref(out);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks for up to 20 seconds until the file is finished or the pipeline fails; null means
    // neither happened in time.
    GstMessage* done = gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    ASSERT_NE(done, nullptr);
    gst_message_unref(done);
    gst_object_unref(bus);
    // The pipeline is set back to NULL state before the last unref, so the file is finished on
    // disk before the dialog lists it.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);

    auto videoRecord = record("AVI files (*.avi)|*.avi", 0, "avi");
    QSize stillSize;
    bool noPreviewAtFirst = false;
    // This first step runs as soon as the dialog is on top, before anything is selected.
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
        // Until the background listing reaches the file, the list, its model or the row may be
        // missing, and the step is retried.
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
    // The still can appear after the selection, so this step keeps returning false until the label
    // has a pixmap.
    user.then([&](QWidget* modal) {
        auto* preview = modal->findChild<QLabel*>("videoPreview");
        if (preview == nullptr || preview->pixmap().isNull()) {
            return false;
        }
        stillSize = preview->pixmap().size();
        return true;
    });
    user.cancelDialog();
    // Cancel makes show return false, and the steps seen before still prove the preview worked.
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
    // Only capture writes real files here; the message box and folder are fakes or the fixture's
    // own.
    SaveCommands commands(capture, messages, dialogs, folder);
    // The step is queued first because cmdSaveDIB_Click blocks inside the dialog.
    user.typeAndSave("my \"best\" frame – été's");
    commands.cmdSaveDIB_Click();
    // The default extension turns the typed name into a .bmp file; an empty request list means no
    // error box was shown.
    EXPECT_TRUE(fs::is_regular_file(folder / "my \"best\" frame – été's.bmp"));
    EXPECT_TRUE(messages.requests().empty());
}

}  // namespace
}  // namespace quintarn

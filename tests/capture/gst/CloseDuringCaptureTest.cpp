// Closing the main window while the real capture control records: the close may arrive through
// the control's own event pump rather than through OnYield. Qt is kept off GLib's main context
// (QT_NO_GLIB, set before the application starts), so a GLib source fires only inside the
// control's pump, never inside the window's OnYield: the close below comes exactly that way.

#include "CaptureTestSupport.h"
#include "capture/CaptureStatusCode.h"
#include "capture/gst/GstCaptureControl.h"
#include "platform/VirtualClock.h"
#include "services/SaveCommands.h"
#include "support/FakeFolderWriteCheck.h"
#include "support/QtApplicationEnvironment.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingShellExecutor.h"
#include "support/TemporaryFolder.h"
#include "window/qt/frmCapTest.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <glib.h>
#include <gtest/gtest.h>

namespace quintarn {
namespace {

// A save dialog nobody opens here.
class UnusedSaveFileDialog final : public SaveFileDialogPort {
public:
    bool showSaveDialog(SaveFileDialogRecord&) override { return false; }
    bool showSavePreviewDialog(SaveFileDialogRecord&) override { return false; }
};

// Records the control's events while passing them on to the window's logic, which is their sink.
class EventTap final : public CaptureEvents {
public:
    void OnStatus(std::int32_t code, const std::string& text) override
    {
        statuses.push_back(code);
        window->OnStatus(code, text);
    }
    void OnError(std::int32_t code, const std::string& text) override { window->OnError(code, text); }
    void OnYield() override { window->OnYield(); }
    void OnFrame(const VideoHeader& header) override { window->OnFrame(header); }
    void OnVideoStream(const BufferHeader& header) override { window->OnVideoStream(header); }
    void OnWaveStream(const BufferHeader& header) override { window->OnWaveStream(header); }
    void OnCaptureControl() override { window->OnCaptureControl(); }

    CaptureEvents* window = nullptr;
    std::vector<std::int32_t> statuses;
};

TEST(CloseDuringCapture, AClosePumpedByTheControlEndsTheCaptureAndTheEventLoop)
{
    testing::TemporaryFolder folder;
    auto catalog = std::make_shared<testing::ListCatalog>();
    catalog->video = {std::make_shared<TestPatternDevice>()};
    GstCaptureControlOptions options;
    options.catalog = catalog;
    options.captureFilePath = (folder.path() / "Capture.avi").string();
    GstCaptureControl control(options);
    VirtualClock clock;
    testing::RecordingMessageBox messages;
    testing::RecordingShellExecutor launcher;
    UnusedSaveFileDialog saveDialogs;
    SaveCommands saveCommands{control, messages, saveDialogs, folder.path()};
    testing::FakeFolderWriteCheck folderCheck;
    frmCapTest window(
        WindowServices{control, clock, messages, launcher, saveCommands, folder.path(), folderCheck});
    window.Form_Load();
    EventTap events;
    events.window = &window.logic();
    control.setEventSink(&events);

    // Once recording, the close comes from a GLib source: only the control's pump runs it.
    bool closedFromThePump = false;
    struct CloseRequest {
        frmCapTest* window;
        bool* done;
    } request{&window, &closedFromThePump};
    const guint closer = g_timeout_add(
        500,
        [](gpointer data) -> gboolean {
            auto* closing = static_cast<CloseRequest*>(data);
            *closing->done = true;
            closing->window->close();
            return G_SOURCE_REMOVE;
        },
        &request);
    // Should the capture go on after the close, this ends it so the test can report that.
    bool gaveUp = false;
    QTimer::singleShot(20000, [&] {
        gaveUp = true;
        control.StopCapture();
        QCoreApplication::quit();
    });
    QTimer::singleShot(0, &window, [&] { window.findChild<QPushButton*>("cmdCapture")->click(); });
    QApplication::exec();
    if (!closedFromThePump) {
        g_source_remove(closer);
    }

    EXPECT_TRUE(closedFromThePump);
    EXPECT_FALSE(gaveUp) << "the capture kept running after the window closed";
    EXPECT_FALSE(window.isVisible());
    EXPECT_NE(std::find(events.statuses.begin(), events.statuses.end(), CaptureStatusCode::kCaptureEnded),
              events.statuses.end());
    EXPECT_TRUE(std::filesystem::exists(options.captureFilePath)) << "the capture file was finished";
    EXPECT_TRUE(launcher.requests().empty()) << "closing starts no companion";
}

}  // namespace
}  // namespace quintarn

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Qt is kept off GLib's main context, so GLib sources run only in the control's own pump.
    ::testing::AddGlobalTestEnvironment(new quintarn::testing::QtApplicationEnvironment(argc, argv, [] {
        qputenv("QT_NO_GLIB", "1");
        gst_init(nullptr, nullptr);
    }));
    return RUN_ALL_TESTS();
}

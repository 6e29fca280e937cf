/*
 * Exercises the Qt device dialogs: the Source dialog writes each edit to its control set as it
 * happens and Cancel writes the opened values back, the Format dialog narrows sizes and rates to
 * the chosen pixel format, and the Display, Compression and Audio dialogs hand back what their
 * widgets show. Each dialog is also checked to size itself to its title and content. The
 * DeviceDialogs port runs them modally; tests queue their user actions with whenModalOpens before
 * the call that opens a dialog, because that call blocks until the dialog closes. Two tests drive
 * a GstCaptureControl over a test-pattern device so the dialogs act on a running GStreamer source.
 */
#include "window/qt/DeviceDialogs.h"

#include "CaptureTestSupport.h"
#include "FakeV4l2Io.h"
#include "capture/CaptureError.h"
#include "capture/gst/GstCaptureControl.h"
#include "capture/v4l2/V4l2DeviceControls.h"
#include "support/MemoryControlSet.h"
#include "support/QtApplicationEnvironment.h"
#include "support/TemporaryFolder.h"
#include "window/qt/DeviceDialogAudio.h"
#include "window/qt/DeviceDialogCompression.h"
#include "window/qt/DeviceDialogDisplay.h"
#include "window/qt/DeviceDialogFormat.h"
#include "window/qt/DeviceDialogSource.h"
#include "window/qt/DialogSizing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace quintarn {
namespace {

using testing::MemoryControlSet;

// MemoryControlSet opens with Brightness 128 of at most 255 and automatic exposure at 3; the test
// edits through the widgets, as a user would, and Cancel must write the opened values back.
TEST(DeviceDialogSource, ChangesApplyLiveAndCancelRestores)
{
    MemoryControlSet controls;
    DeviceDialogSource dialog("HD Camera", controls);
    // editorFor returns the widget built for a control id; a cast to the wrong widget kind yields
    // null, which the assertion below catches before any use.
    auto* brightness = qobject_cast<QSpinBox*>(dialog.editorFor(MemoryControlSet::kBrightness));
    auto* autoExposure = qobject_cast<QComboBox*>(dialog.editorFor(MemoryControlSet::kAutoExposure));
    auto* exposure = qobject_cast<QSpinBox*>(dialog.editorFor(MemoryControlSet::kExposure));
    auto* backlight = qobject_cast<QCheckBox*>(dialog.editorFor(MemoryControlSet::kBacklight));
    ASSERT_TRUE(brightness && autoExposure && exposure && backlight);
    ASSERT_NE(qobject_cast<QPushButton*>(dialog.editorFor(MemoryControlSet::kReset)), nullptr);
    EXPECT_EQ(brightness->value(), 128);
    EXPECT_EQ(brightness->maximum(), 255);
    EXPECT_EQ(autoExposure->currentText(), "Aperture Priority");
    EXPECT_FALSE(exposure->isEnabled()) << "inactive while exposure is automatic";
    // applied records the writes made to the set, so empty means building the dialog wrote
    // nothing.
    EXPECT_TRUE(controls.applied.empty()) << "opening changes nothing";

    brightness->setValue(150);
    EXPECT_EQ(controls.value(MemoryControlSet::kBrightness), 150) << "applied at once";
    backlight->setChecked(true);
    EXPECT_EQ(controls.value(MemoryControlSet::kBacklight), 1);

    // 230 is inside the spin box's 0 to 255, so the editor takes it; the set refuses it, the
    // dialog shows the error text and puts the editor back to 150, the last value the device
    // accepted.
    brightness->setValue(230);  // refused by the device
    EXPECT_EQ(dialog.errorText(), "Cannot set Brightness of /dev/video0: Numerical result out of range");
    EXPECT_EQ(brightness->value(), 150) << "the editor shows the device's value again";

    // Choosing Manual enables the exposure editor, since its enabled state follows the automatic
    // exposure value.
    autoExposure->setCurrentIndex(autoExposure->findText("Manual"));
    EXPECT_TRUE(exposure->isEnabled()) << "manual exposure makes the exposure time adjustable";
    exposure->setValue(500);
    EXPECT_EQ(controls.value(MemoryControlSet::kExposure), 500);
    // A successful write clears the error left by the refused brightness.
    EXPECT_TRUE(dialog.errorText().isEmpty());

    dialog.reject();  // Cancel
    EXPECT_EQ(controls.value(MemoryControlSet::kBrightness), 128);
    EXPECT_EQ(controls.value(MemoryControlSet::kBacklight), 0);
    // 3 is the value shown as Aperture Priority when the dialog opened, so Cancel undid the switch
    // to Manual.
    EXPECT_EQ(controls.value(MemoryControlSet::kAutoExposure), 3);
}

// Brightness and backlight are moved away from their defaults before the dialog opens;
// restoreDefaults writes the defaults at once and refreshes the editors, and accept keeps them
// instead of writing the opened values back.
TEST(DeviceDialogSource, DefaultsPutEveryActiveControlBack)
{
    MemoryControlSet controls;
    controls.setValue(MemoryControlSet::kBrightness, 10);
    controls.setValue(MemoryControlSet::kBacklight, 1);
    DeviceDialogSource dialog("HD Camera", controls);
    dialog.restoreDefaults();
    EXPECT_EQ(controls.value(MemoryControlSet::kBrightness), 128);
    EXPECT_EQ(controls.value(MemoryControlSet::kBacklight), 0);
    EXPECT_EQ(qobject_cast<QSpinBox*>(dialog.editorFor(MemoryControlSet::kBrightness))->value(), 128);
    dialog.accept();
    EXPECT_EQ(controls.value(MemoryControlSet::kBrightness), 128) << "OK keeps the values";
}

TEST(DeviceDialogFormat, OffersSizesAndRatesOfTheChosenPixelFormat)
{
    // YUY2 offers 1280 x 720 and 640 x 480, the latter at 30 and 15 frames a second; MJPG offers
    // 1920 x 1080 and 640 x 480, the latter at 30 and at 30000/1001.
    const std::vector<VideoFormat> offered{{"YUY2", 1280, 720, 10, 1}, {"YUY2", 640, 480, 30, 1},
                                           {"YUY2", 640, 480, 15, 1},  {"MJPG", 1920, 1080, 30, 1},
                                           {"MJPG", 640, 480, 30, 1},  {"MJPG", 640, 480, 30000, 1001}};
    // The third argument is the current format, which preselects pixel format, size and rate.
    DeviceDialogFormat dialog("HD Camera", offered, {"YUY2", 640, 480, 15, 1});
    // Two pixel formats; YUY2 has two sizes, and 640 x 480 in YUY2 has two rates, 30 and 15.
    EXPECT_EQ(dialog.pixelFormatBox()->count(), 2);
    EXPECT_EQ(dialog.pixelFormatBox()->currentText(), "YUYV 4:2:2 (YUY2)");
    EXPECT_EQ(dialog.sizeBox()->count(), 2);
    EXPECT_EQ(dialog.rateBox()->count(), 2);
    EXPECT_EQ(dialog.chosenFormat(), (VideoFormat{"YUY2", 640, 480, 15, 1}));

    // Motion-JPEG keeps 640 x 480, which it offers too, at its own rates.
    dialog.pixelFormatBox()->setCurrentIndex(1);
    // The size is kept because MJPG also offers 640 x 480, whose two rates are 30/1 and
    // 30000/1001.
    EXPECT_EQ(dialog.sizeBox()->currentText(), "640 x 480");
    EXPECT_EQ(dialog.rateBox()->count(), 2);
    dialog.rateBox()->setCurrentIndex(1);
    EXPECT_EQ(dialog.chosenFormat(), (VideoFormat{"MJPG", 640, 480, 30000, 1001}));
    // 30000/1001 is about 29.97, shown to two decimals.
    EXPECT_EQ(dialog.rateBox()->currentText(), "29.97 frames a second");

    // Size index 0 is 1920 x 1080, whose only rate is 30/1, so the chosen rate follows the size.
    dialog.sizeBox()->setCurrentIndex(0);
    EXPECT_EQ(dialog.chosenFormat(), (VideoFormat{"MJPG", 1920, 1080, 30, 1}));
}

TEST(DeviceDialogOptions, DisplayCompressionAndAudioShowAndReturnChoices)
{
    // The fields in order are preview on, stretch off, auto centre on and 25 preview frames a
    // second, as the checks below read them back.
    DeviceDialogDisplay display({true, false, true, 25});
    EXPECT_TRUE(display.previewBox()->isChecked());
    EXPECT_EQ(display.rateBox()->value(), 25);
    display.previewBox()->setChecked(false);
    display.stretchBox()->setChecked(true);
    display.rateBox()->setValue(10);
    const DisplayOptions chosenDisplay = display.chosenOptions();
    EXPECT_FALSE(chosenDisplay.previewEnabled);
    EXPECT_TRUE(chosenDisplay.stretchPreview);
    EXPECT_TRUE(chosenDisplay.autoCenter);
    EXPECT_EQ(chosenDisplay.previewFramesPerSecond, 10);

    // The quality slider is enabled only for an encoder that has a quality, so choosing the
    // uncompressed entry disables it.
    DeviceDialogCompression compression({{"jpegenc", "Motion-JPEG"}, {"uncompressed", "Uncompressed"}},
                                        {"jpegenc", 85});
    EXPECT_EQ(compression.qualitySlider()->value(), 85);
    EXPECT_TRUE(compression.qualitySlider()->isEnabled());
    compression.encoderBox()->setCurrentIndex(1);
    EXPECT_FALSE(compression.qualitySlider()->isEnabled()) << "uncompressed has no quality";
    EXPECT_EQ(compression.chosenOptions().encoderFactoryName, "uncompressed");

    // The options pick source 1, 22050 Hz and one channel, so the boxes open at Line In and Mono;
    // channel index 1 then gives two channels.
    DeviceDialogAudio audio({{"Microphone"}, {"Line In"}}, {1, 22050, 1});
    EXPECT_EQ(audio.sourceBox()->currentText(), "Line In");
    EXPECT_EQ(audio.rateBox()->currentData().toInt(), 22050);
    EXPECT_EQ(audio.channelsBox()->currentText(), "Mono");
    audio.channelsBox()->setCurrentIndex(1);
    const AudioOptions chosenAudio = audio.chosenOptions();
    EXPECT_EQ(chosenAudio.sourceIndex, 1);
    EXPECT_EQ(chosenAudio.sampleRateHz, 22050);
    EXPECT_EQ(chosenAudio.channels, 2);
}

// Acts on the modal dialog once it is open, as a user would.
void whenModalOpens(std::function<void(QWidget*)> act)
{
    // singleShot with 0 queues the action for the next turn of the event loop, which is the modal
    // dialog's own loop once it opens, so the action finds the dialog active. It must be queued
    // before the blocking call that opens the dialog.
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

// One dialog of each kind is built without being shown, since their sizes are set while they are
// built.
TEST(DeviceDialogSizes, EachDialogFitsItsContentAndShowsItsWholeTitle)
{
    MemoryControlSet controls;
    DeviceDialogSource source("HD Camera", controls);
    DeviceDialogFormat format("Test Pattern", {{"I420", 640, 480, 30, 1}, {"I420", 320, 240, 30, 1}},
                              {"I420", 640, 480, 30, 1});
    DeviceDialogDisplay display({true, false, true, 25});
    DeviceDialogCompression compression({{"jpegenc", "Motion-JPEG"}}, {"jpegenc", 85});
    DeviceDialogAudio audio({{"Microphone"}}, {0, 22050, 1});
    for (QDialog* dialog :
         std::initializer_list<QDialog*>{&source, &format, &display, &compression, &audio}) {
        const std::string title = dialog->windowTitle().toStdString();
        // Wide enough for the title bar's title and buttons, not wider than that or the content.
        EXPECT_GE(dialog->width(), DialogSizing::titleBarWidth(*dialog)) << title;
        // The upper bound lets a long title widen a dialog beyond its content but nothing else
        // widen it.
        EXPECT_LE(dialog->width(), std::max(DialogSizing::titleBarWidth(*dialog), dialog->sizeHint().width()))
            << title;
        // As tall as the content asks: no empty band under the buttons.
        EXPECT_EQ(dialog->height(), dialog->sizeHint().height()) << title;
    }
    // The camera's few controls show whole, unscrolled.
    source.show();
    // Showing the dialog and running events lays it out, so the scroll bars' visibility reflects
    // real sizes.
    QApplication::processEvents();
    for (auto* scroll : source.findChildren<QScrollArea*>()) {
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    }
}

// A real GStreamer test-pattern device backs the Source dialog here; control id 1 is its pattern
// menu, read as a combo box.
TEST(DeviceDialogSource, TheTestPatternsSettingsReadAsWordsWithTheirUnits)
{
    // gst_init must run before any GStreamer element is made; later calls do nothing more.
    gst_init(nullptr, nullptr);
    testing::TemporaryFolder temp;
    auto catalog = std::make_shared<testing::ListCatalog>();
    catalog->video = {std::make_shared<TestPatternDevice>()};
    GstCaptureControlOptions options;
    options.catalog = catalog;
    options.captureFilePath = (temp.path() / "Capture.avi").string();
    GstCaptureControl control(options);
    DeviceDialogs port;
    // With the port set, ShowSourceDialog opens the Qt Source dialog modally, where the queued
    // action reads it and cancels.
    control.setDialogPort(&port);

    QStringList patterns;
    QStringList rowNames;
    whenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<DeviceDialogSource*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* pattern = qobject_cast<QComboBox*>(dialog->editorFor(1));
        ASSERT_NE(pattern, nullptr);
        for (int i = 0; i < pattern->count(); ++i) {
            patterns << pattern->itemText(i);
        }
        for (auto* label : dialog->findChildren<QLabel*>()) {
            rowNames << label->text();
        }
        dialog->reject();
    });
    control.ShowSourceDialog();

    for (const char* shown : {"SMPTE colour bars", "Checkers, 8 pixels", "Colour zone plate",
                              "SMPTE RP 219 colour bars", "Moving ball"}) {
        EXPECT_TRUE(patterns.contains(shown)) << shown << " in " << patterns.join(", ").toStdString();
    }
    // None of GStreamer's own short names ("smpte", "checkers-8", "chroma-zone-plate").
    for (const QString& name : patterns) {
        // The expression matches only lowercase letters, digits and hyphens, the shape of a short
        // name like "checkers-8"; "Moving ball" does not match because of its capital and space.
        EXPECT_FALSE(QRegularExpression("^[a-z0-9-]+$").match(name).hasMatch()) << name.toStdString();
    }
    // Every label's text is collected, so the row name with its unit must appear among them.
    EXPECT_TRUE(rowNames.contains("Horizontal speed, pixels a frame")) << rowNames.join(", ").toStdString();
}

// showFormatDialog yields the chosen format on OK and no value on Cancel; confirmCapture yields
// true only for OK.
TEST(DeviceDialogs, ThePortRunsTheDialogsModallyAndReportsTheAnswer)
{
    DeviceDialogs port;
    whenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<DeviceDialogFormat*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->sizeBox()->setCurrentIndex(1);
        dialog->accept();
    });
    // Index 1 of the size box is 320 x 240, so the accepted format keeps I420 at 30/1 with the
    // smaller size.
    const auto chosen = port.showFormatDialog(
        "Test Pattern", {{"I420", 640, 480, 30, 1}, {"I420", 320, 240, 30, 1}}, {"I420", 640, 480, 30, 1});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (VideoFormat{"I420", 320, 240, 30, 1}));

    whenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(port.showDisplayDialog({}).has_value()) << "Cancel";

    whenModalOpens([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        // The confirmation names the file the capture would write.
        EXPECT_TRUE(box->text().contains("/tmp/Capture.avi"));
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(port.confirmCapture("/tmp/Capture.avi"));
    whenModalOpens(
        [](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click(); });
    EXPECT_TRUE(port.confirmCapture("/tmp/Capture.avi"));
}

TEST(DeviceDialogs, FormatDialogChangesTheRunningTestPattern)
{
    gst_init(nullptr, nullptr);
    testing::TemporaryFolder temp;
    auto catalog = std::make_shared<testing::ListCatalog>();
    catalog->video = {std::make_shared<TestPatternDevice>()};
    GstCaptureControlOptions options;
    options.catalog = catalog;
    options.captureFilePath = (temp.path() / "Capture.avi").string();
    GstCaptureControl control(options);
    DeviceDialogs port;
    control.setDialogPort(&port);

    whenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<DeviceDialogFormat*>(modal);
        ASSERT_NE(dialog, nullptr);
        // findData looks up the pixel format box by its item data, the FOURCC, rather than by its
        // shown text.
        dialog->pixelFormatBox()->setCurrentIndex(dialog->pixelFormatBox()->findData("NV12"));
        dialog->sizeBox()->setCurrentIndex(dialog->sizeBox()->findText("320 x 240"));
        dialog->accept();
    });
    control.ShowFormatDialog();
    EXPECT_EQ(control.currentFormat(), (VideoFormat{"NV12", 320, 240, 30, 1}));
    const std::string frame = (temp.path() / "frame.bmp").string();
    // A frame saved after the change being 320 wide shows the new format reached the running
    // pipeline.
    control.SaveFrameDIB(frame);
    EXPECT_EQ(testing::summarizeBmp(frame).width, 320);

    whenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<DeviceDialogSource*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The second pattern is chosen in the Source dialog and OK keeps it.
        qobject_cast<QComboBox*>(dialog->editorFor(1))->setCurrentIndex(1);  // the second pattern
        dialog->accept();
    });
    control.ShowSourceDialog();
    // Swapping in ScriptedDialogs makes the next ShowSourceDialog pass the control set to this
    // callback instead of opening a window, so the pattern's value, controls()[0], can be read
    // from the running source.
    testing::ScriptedDialogs reader;
    int pattern = -1;
    reader.onSourceDialog = [&](DeviceControlSet& controls) { pattern = controls.controls()[0].value; };
    control.setDialogPort(&reader);
    control.ShowSourceDialog();
    EXPECT_EQ(pattern, 1) << "the running videotestsrc got the pattern chosen in the dialog";
}

}  // namespace
}  // namespace quintarn

// The global environment receives argc and argv; Google Test owns it from here and runs its set-up
// before the first test.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new quintarn::testing::QtApplicationEnvironment(argc, argv));
    return RUN_ALL_TESTS();
}

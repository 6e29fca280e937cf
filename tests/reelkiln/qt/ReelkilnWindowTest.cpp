/*
 * Drives the Qt ReelkilnWindow through whole runs that encode real frames from a temporary folder,
 * using the fixture's settings and its recording opener. Each test starts the window and waits on
 * its finished signal with QSignalSpy, which runs the event loop while it waits. It then reads the
 * named child widgets to check the headline, progress, paths, log and buttons. The stop tests run
 * QApplication::exec as the program does, and check that cancelling or closing ends the loop,
 * removes the unfinished file and leaves the cancelled exit code.
 */
#include "ReelkilnWindowFixture.h"
#include "reelkiln/FrameSelector.h"
#include "reelkiln/qt/PathKeepingLog.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace quintarn::reelkiln {
namespace {

using namespace std::chrono_literals;

TEST_F(ReelkilnWindowTest, ShowsProgressThenTheSavedVideo)
{
    // Twelve frames, so the bar's maximum is 12 once progress arrives.
    ReelkilnWindow window(settingsFor(12), opener);
    window.show();
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();
    EXPECT_TRUE(window.working());

    // Progress as it arrives from the encoder.
    window.showProgress({4, 12, 9.0});
    // showProgress gets frame index 4 of 12 with 9 s left. The headline counts from one and says
    // frame 5, while the bar keeps the raw value 4.
    EXPECT_EQ(find<QLabel>(window, "headline")->text(), "Encoding frame 5 of 12");
    EXPECT_EQ(find<QProgressBar>(window, "progress")->value(), 4);
    EXPECT_EQ(find<QProgressBar>(window, "progress")->maximum(), 12);
    EXPECT_EQ(find<QLabel>(window, "timeLeft")->text(), "about 9 s left");
    // Play stays disabled while no video exists yet.
    EXPECT_FALSE(find<QPushButton>(window, "playButton")->isEnabled());

    // wait runs the event loop for up to 30 s until finished is emitted. Its first argument is the
    // exit code, 0 for a saved video.
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_EQ(find<QLabel>(window, "headline")->text(), "Video saved");
    const QString shownPath = find<QLabel>(window, "videoPath")->text();
    const std::filesystem::path video = shownPath.toStdString();
    EXPECT_EQ(video.parent_path(), folder.path() / "Videos");
    EXPECT_TRUE(std::filesystem::exists(video)) << video;
    EXPECT_TRUE(find<QPlainTextEdit>(window, "details")->toPlainText().contains("Using 12 frames"));
    EXPECT_EQ(find<QPushButton>(window, "closeButton")->text(), "Close");

    find<QPushButton>(window, "playButton")->click();
    find<QPushButton>(window, "showFolderButton")->click();
    // Play opens the video itself and Show folder opens its parent folder; the recording opener
    // keeps both in the order of the clicks.
    EXPECT_EQ(opener.opened, (std::vector<std::filesystem::path>{video, folder.path() / "Videos"}));
}

TEST_F(ReelkilnWindowTest, SaysWhichFramesWereMissing)
{
    // Ten frames with frame 5 left out, so nine are used.
    ReelkilnWindow window(settingsFor(10, {5}), opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();

    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_EQ(find<QLabel>(window, "missingFrames")->text(), "1 frame was missing: frame 5.");
    EXPECT_FALSE(find<QLabel>(window, "missingFrames")->isHidden());
    const QString details = find<QPlainTextEdit>(window, "details")->toPlainText();
    // The range still runs from 001 to 010 although only 9 frames are used, because the gap lies
    // inside it.
    EXPECT_TRUE(details.contains("Using 9 frames, TimeLapse_001.BMP to TimeLapse_010.BMP"))
        << details.toStdString();
    EXPECT_TRUE(details.contains("Missing TimeLapse_005.BMP (1 frame)")) << details.toStdString();
}

TEST_F(ReelkilnWindowTest, ShowsTheEncodersOwnProgress)
{
    ReelkilnWindow window(slowSettings(), opener);
    window.show();
    auto* progress = find<QProgressBar>(window, "progress");
    std::vector<int> values;
    // Every value the bar takes is collected, since the finished spy alone would show only the end
    // state.
    QObject::connect(progress, &QProgressBar::valueChanged,
                     [&values](int value) { values.push_back(value); });
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();

    ASSERT_TRUE(finished.wait(90000));
    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_EQ(progress->maximum(), slowFrameCount);
    // Frames written as they reach the file: some values between none and all, rising.
    const auto between = std::count_if(values.begin(), values.end(),
                                       [](int value) { return value > 0 && value < slowFrameCount; });
    // At least two values strictly between 0 and slowFrameCount show that progress came from
    // frames written during encoding, not only at the start and the end.
    EXPECT_GE(between, 2) << ::testing::PrintToString(values);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << ::testing::PrintToString(values);
    EXPECT_EQ(values.back(), slowFrameCount);
}

// Cancel pressed and the window closed while the video is made: both stop the work, leave no
// file behind, and close the last window, which ends the program.
class ReelkilnWindowStopTest : public ReelkilnWindowTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(ReelkilnWindowStopTest, LeavesNothingBehindAndEndsTheProgram)
{
    ReelkilnWindow window(slowSettings(), opener);
    window.show();
    QSignalSpy lastWindowClosed(application, &QGuiApplication::lastWindowClosed);
    auto* progress = find<QProgressBar>(window, "progress");
    window.start();
    // In the middle: the unfinished file holds frames.
    QSignalSpy progressed(progress, &QProgressBar::valueChanged);
    // Waits until at least one frame is in the file. The working() check ends the loop if the run
    // finishes early, and the next assertion reports that case.
    while (progress->value() < 1 && window.working()) {
        ASSERT_TRUE(progressed.wait(60000)) << "no progress";
    }
    ASSERT_TRUE(window.working());
    // Exactly one file is in Videos: the partly written video that stopping must remove.
    ASSERT_EQ(videoNames().size(), 1u) << "the unfinished file";

    // As in the program: the event loop runs until the last window closes.
    QTimer::singleShot(0, &window, [&window] {
        // While work runs, closeButton is the Cancel button, so clicking it is the cancelButton
        // case.
        if (std::string(GetParam()) == "cancelButton") {
            window.findChild<QPushButton*>("closeButton")->click();
        } else {
            window.close();
        }
    });
    // If the window never closes, this timer ends the loop with 1, so the test fails instead of
    // hanging.
    QTimer::singleShot(60000, [] { QApplication::exit(1); });  // should the loop not end by itself
    const int loopResult = QApplication::exec();

    EXPECT_EQ(loopResult, 0) << "the event loop should end when the window closes";
    EXPECT_EQ(lastWindowClosed.count(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.working());
    // Both ways of stopping must give the same exit code.
    EXPECT_EQ(window.exitCode(), 130);
    EXPECT_TRUE(videoNames().empty()) << ::testing::PrintToString(videoNames());
}

// Each value names the way the queued lambda stops the run; GetParam reads it when the lambda
// runs.
INSTANTIATE_TEST_SUITE_P(Ways, ReelkilnWindowStopTest, ::testing::Values("cancelButton", "windowClosed"));

TEST_F(ReelkilnWindowTest, AVideoOfTheSameFramesIsShownAndCanBeMadeAgain)
{
    EncodingSettings settings = settingsFor(6);
    // With reuseExistingVideo, a second window over the same six frames finds the first video
    // instead of encoding again.
    settings.reuseExistingVideo = true;
    std::filesystem::path firstVideo;
    {
        // The first window lives in its own scope and is gone before the second opens; only its
        // video stays.
        ReelkilnWindow first(settings, opener);
        QSignalSpy finished(&first, &ReelkilnWindow::finished);
        first.start();
        ASSERT_TRUE(finished.wait(30000));
        firstVideo = find<QLabel>(first, "videoPath")->text().toStdString();
        // A freshly made video offers no Make again. isVisibleTo checks against the window, since
        // these windows are not shown.
        EXPECT_FALSE(find<QPushButton>(first, "makeAgainButton")->isVisibleTo(&first));
    }

    ReelkilnWindow window(settings, opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();
    ASSERT_TRUE(finished.wait(30000));

    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_EQ(find<QLabel>(window, "headline")->text(), "The video of these frames was made before");
    EXPECT_EQ(find<QLabel>(window, "videoPath")->text().toStdString(), firstVideo.string());
    // Only the first video's file is in Videos: the second run made nothing.
    EXPECT_EQ(videoNames(), std::vector<std::string>{firstVideo.filename().string()});
    find<QPushButton>(window, "playButton")->click();
    EXPECT_EQ(opener.opened, std::vector<std::filesystem::path>{firstVideo});
    auto* makeAgain = find<QPushButton>(window, "makeAgainButton");
    ASSERT_TRUE(makeAgain->isVisibleTo(&window));

    // Make again encodes anew. A second file with a different name appears, and the button hides.
    makeAgain->click();
    EXPECT_TRUE(window.working());
    ASSERT_TRUE(finished.wait(30000));

    EXPECT_EQ(find<QLabel>(window, "headline")->text(), "Video saved");
    const std::filesystem::path secondVideo = find<QLabel>(window, "videoPath")->text().toStdString();
    EXPECT_NE(secondVideo, firstVideo);
    EXPECT_EQ(videoNames().size(), 2u);
    EXPECT_FALSE(makeAgain->isVisibleTo(&window));
}

TEST_F(ReelkilnWindowTest, SmoothsFlickerIntoASecondVideoBesideTheFirst)
{
    ReelkilnWindow window(settingsFor(8), opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();
    ASSERT_TRUE(finished.wait(30000));
    const std::filesystem::path plain = find<QLabel>(window, "videoPath")->text().toStdString();
    // The size is kept to prove later that smoothing leaves the first file untouched.
    const std::uintmax_t plainSize = std::filesystem::file_size(plain);
    auto* smooth = find<QPushButton>(window, "smoothButton");
    ASSERT_TRUE(smooth->isVisibleTo(&window));

    smooth->click();
    EXPECT_TRUE(window.working());
    // While smoothing, the close button reads Cancel, as it does during the first encoding.
    EXPECT_EQ(find<QPushButton>(window, "closeButton")->text(), "Cancel");
    ASSERT_TRUE(finished.wait(30000));

    EXPECT_EQ(window.exitCode(), 0);
    const std::filesystem::path smoothed = find<QLabel>(window, "videoPath")->text().toStdString();
    // For a plain video with stem X, the smoothed one is named X_smooth.mp4.
    EXPECT_EQ(smoothed, ReelkilnWindow::smoothVideoPath(plain));
    EXPECT_EQ(smoothed.filename().string(), plain.stem().string() + "_smooth.mp4");
    EXPECT_EQ(std::filesystem::file_size(plain), plainSize) << "the first video stays as it was";
    EXPECT_EQ(videoNames().size(), 2u);
    EXPECT_TRUE(find<QPlainTextEdit>(window, "details")->toPlainText().contains("Smoothing flicker"));
    EXPECT_FALSE(smooth->isVisibleTo(&window));
}

TEST_F(ReelkilnWindowTest, ShowsWhatWentWrong)
{
    // Zero frames: the run fails, gives exit code 3 and names the first frame as missing.
    EncodingSettings settings = settingsFor(0);
    ReelkilnWindow window(settings, opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();

    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(window.exitCode(), 3);
    EXPECT_EQ(find<QLabel>(window, "headline")->text(), "No video made");
    EXPECT_EQ(find<QLabel>(window, "error")->text().toStdString(),
              "No frames found in " + settings.inputFolder.string() + ": TimeLapse_001.BMP is missing");
    // Told once: the log below does not repeat it.
    EXPECT_FALSE(
        find<QPlainTextEdit>(window, "details")->toPlainText().contains("found", Qt::CaseInsensitive));
    // Play stays disabled because no video exists to open.
    EXPECT_FALSE(find<QPushButton>(window, "playButton")->isEnabled());
}

}  // namespace
}  // namespace quintarn::reelkiln

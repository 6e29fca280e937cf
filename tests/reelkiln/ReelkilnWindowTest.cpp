/*
 * Drives a real ReelkilnWindow through whole encodings of BMP frames written into a temporary
 * folder, and reads the window's widgets by object name. Each test writes frames with settingsFor
 * or slowSettings, builds the window with the fixture's RecordingOpener, calls start, and waits on
 * the finished signal with QSignalSpy. Output lands in the folder's Videos, which videoNames
 * lists. One QApplication is shared by the whole suite and must exist before any widget. The stop
 * tests run QApplication::exec themselves, and two tests check PathKeepingLog's text forms
 * directly.
 */
#include "reelkiln/ReelkilnWindow.h"

#include "TestBitmap.h"
#include "reelkiln/FrameSelector.h"
#include "reelkiln/PathKeepingLog.h"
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

// Records what the window asks the desktop to open instead of opening it. With `lateFailure` set,
// the opener starts but tells a moment later, from a thread of its own, that it opened nothing.
class RecordingOpener : public DesktopOpener {
public:
    // Joins each thread that open started, so none outlives this opener; a thread still sleeping
    // delays the destructor by up to 20 ms.
    ~RecordingOpener() override
    {
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    // Records the path first, so `opened` keeps the order of the clicks. Returns `answer`, which
    // stays empty unless a test sets it. With `lateFailure` set, it also starts a thread that
    // calls whenFailed with that text 20 ms later, off the GUI thread.
    std::string open(const std::filesystem::path& path, WhenFailed whenFailed) override
    {
        opened.push_back(path);
        if (!lateFailure.empty()) {
            // The callback and a copy of the message belong to the thread, so changing
            // `lateFailure` afterwards does not reach a call already made.
            threads.emplace_back([whenFailed = std::move(whenFailed), why = lateFailure] {
                std::this_thread::sleep_for(20ms);
                whenFailed(why);
            });
        }
        return answer;
    }
    std::vector<std::filesystem::path> opened;
    std::string answer;
    std::string lateFailure;
    std::vector<std::thread> threads;
};

class ReelkilnWindowTest : public ::testing::Test {
protected:
    // Qt requires argc and argv to stay valid for the application's whole life, so they are static
    // rather than locals.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "ReelkilnWindowTest";
        static char* argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
    }
    // Runs once after every test of the suite, so widgets from all tests are gone before the
    // application is deleted.
    static void TearDownTestSuite()
    {
        delete application;
        application = nullptr;
    }

    // Frames 1..frameCount one second apart, but for the `lost` ones.
    EncodingSettings settingsFor(int frameCount, const std::vector<int>& lost = {})
    {
        // create_directory reports an existing folder without failing, so a second call in one
        // test adds frames to the same Images.
        std::filesystem::create_directory(folder.path() / "Images");
        const auto now = std::chrono::system_clock::now();
        // A frameCount of 0 writes no frame and leaves Images empty, which ShowsWhatWentWrong
        // relies on.
        for (int number = 1; number <= frameCount; ++number) {
            if (std::find(lost.begin(), lost.end(), number) != lost.end()) {
                continue;
            }
            const auto path = folder.path() / "Images" / FrameSelector::frameFileName(number);
            // Each frame gets its own grey, e.g. frame 3 is 27; the cast wraps past 255.
            testing::TestBitmap::grey(16, 16, static_cast<std::uint8_t>(number * 9)).write(path);
            // Frame 1 is dated an hour ago plus 1 s and frame 12 an hour ago plus 12 s, so times
            // rise with the numbers; a lost frame leaves a gap in the names only.
            testing::setModificationTime(path, now - 1h + number * 1s);
        }
        EncodingSettings settings;
        settings.inputFolder = folder.path() / "Images";
        settings.defaultOutputFolder = folder.path() / "Videos";
        settings.preset = "ultrafast";
        return settings;
    }

    // Frames of noise at a slow preset: encoding takes long enough to watch it, or stop it, in the
    // middle. x264 looks ahead 50 frames at this preset before the first one reaches the file.
    EncodingSettings slowSettings()
    {
        std::filesystem::create_directory(folder.path() / "Images");
        // A fixed seed makes every run write the same noise.
        std::mt19937 noise(11);
        const auto now = std::chrono::system_clock::now();
        for (int number = 1; number <= slowFrameCount; ++number) {
            testing::TestBitmap bitmap;
            bitmap.width = 320;
            bitmap.height = 240;
            // Called once per pixel, each call draws a new value; green and blue are multiples of
            // it that wrap in uint8.
            bitmap.colour = [&noise](int, int) {
                const auto value = static_cast<std::uint8_t>(noise());
                return testing::Rgb{value, static_cast<std::uint8_t>(value * 5),
                                    static_cast<std::uint8_t>(value * 3)};
            };
            const auto path = folder.path() / "Images" / FrameSelector::frameFileName(number);
            bitmap.write(path);
            testing::setModificationTime(path, now - 1h + number * 1s);
        }
        EncodingSettings settings;
        settings.inputFolder = folder.path() / "Images";
        settings.defaultOutputFolder = folder.path() / "Videos";
        settings.preset = "slow";
        return settings;
    }
    // At 200 frames, well past the 50 looked ahead, frames keep reaching the file while work goes
    // on, which the progress and stop tests need.
    static constexpr int slowFrameCount = 200;

    // A Videos folder that was never created gives an empty list; sorting makes comparisons
    // independent of directory order.
    std::vector<std::string> videoNames() const
    {
        std::vector<std::string> names;
        if (std::filesystem::exists(folder.path() / "Videos")) {
            for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "Videos")) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
    // returns a value; the name goes into the failure message.
    template <typename Widget> Widget* find(ReelkilnWindow& window, const char* name)
    {
        auto* widget = window.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static QApplication* application;
    // Each test gets a fresh fixture, so Images and Videos start empty every time.
    quintarn::testing::TemporaryFolder folder;
    // Declared after `folder`, so it is destroyed, and its threads joined, before the folder is
    // removed.
    RecordingOpener opener;
};

QApplication* ReelkilnWindowTest::application = nullptr;

TEST_F(ReelkilnWindowTest, ShowsProgressThenTheSavedVideo)
{
    ReelkilnWindow window(settingsFor(12), opener);
    window.show();
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();
    EXPECT_TRUE(window.working());

    // Progress as it arrives from the encoder.
    window.showProgress({4, 12, 9.0});
    EXPECT_EQ(find<QLabel>(window, "headline")->text(), "Encoding frame 5 of 12");
    EXPECT_EQ(find<QProgressBar>(window, "progress")->value(), 4);
    EXPECT_EQ(find<QProgressBar>(window, "progress")->maximum(), 12);
    EXPECT_EQ(find<QLabel>(window, "timeLeft")->text(), "about 9 s left");
    EXPECT_FALSE(find<QPushButton>(window, "playButton")->isEnabled());

    // wait runs the event loop until the signal comes or 30 s pass.
    ASSERT_TRUE(finished.wait(30000));
    // The signal's first argument is the same code exitCode reports.
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_EQ(find<QLabel>(window, "headline")->text(), "Video saved");
    const QString shownPath = find<QLabel>(window, "videoPath")->text();
    const std::filesystem::path video = shownPath.toStdString();
    EXPECT_EQ(video.parent_path(), folder.path() / "Videos");
    EXPECT_TRUE(std::filesystem::exists(video)) << video;
    EXPECT_TRUE(find<QPlainTextEdit>(window, "details")->toPlainText().contains("Using 12 frames"));
    EXPECT_EQ(find<QPushButton>(window, "closeButton")->text(), "Close");

    // Play opens the video and show-folder opens Videos, in that order, as `opened` records.
    find<QPushButton>(window, "playButton")->click();
    find<QPushButton>(window, "showFolderButton")->click();
    EXPECT_EQ(opener.opened, (std::vector<std::filesystem::path>{video, folder.path() / "Videos"}));
}

TEST_F(ReelkilnWindowTest, SaysWhichFramesWereMissing)
{
    // Frame 5 of 10 is not written.
    ReelkilnWindow window(settingsFor(10, {5}), opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();

    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_EQ(find<QLabel>(window, "missingFrames")->text(), "1 frame was missing (TimeLapse_005.BMP).");
    EXPECT_FALSE(find<QLabel>(window, "missingFrames")->isHidden());
    const QString details = find<QPlainTextEdit>(window, "details")->toPlainText();
    // 9 frames are used, yet the range still runs from the first to the last name.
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
    // Records every value the bar takes while the real encoder runs.
    QObject::connect(progress, &QProgressBar::valueChanged,
                     [&values](int value) { values.push_back(value); });
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();

    // The slow preset needs a longer wait than the 30 s used elsewhere.
    ASSERT_TRUE(finished.wait(90000));
    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_EQ(progress->maximum(), slowFrameCount);
    // Frames written as they reach the file: some values between none and all, rising.
    const auto between = std::count_if(values.begin(), values.end(),
                                       [](int value) { return value > 0 && value < slowFrameCount; });
    // At least two values strictly between 0 and 200 show progress arriving during the work, not
    // only at its start and end.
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
    // Waits for the first written frame; the loop also ends if the work ends first, which the next
    // assertion then catches.
    while (progress->value() < 1 && window.working()) {
        ASSERT_TRUE(progressed.wait(60000)) << "no progress";
    }
    ASSERT_TRUE(window.working());
    // Exactly one file: the unfinished video being written.
    ASSERT_EQ(videoNames().size(), 1u) << "the unfinished file";

    // As in the program: the event loop runs until the last window closes.
    QTimer::singleShot(0, &window, [&window] {
        // Cancel is the close button, whose text reads Cancel while work goes on.
        if (std::string(GetParam()) == "cancelButton") {
            window.findChild<QPushButton*>("closeButton")->click();
        } else {
            window.close();
        }
    });
    // Exits with 1 after 60 s, so a loop that does not end fails the test instead of hanging it.
    QTimer::singleShot(60000, [] { QApplication::exit(1); });  // should the loop not end by itself
    const int loopResult = QApplication::exec();

    EXPECT_EQ(loopResult, 0) << "the event loop should end when the window closes";
    EXPECT_EQ(lastWindowClosed.count(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.working());
    // Both ways of stopping must report 130.
    EXPECT_EQ(window.exitCode(), 130);
    EXPECT_TRUE(videoNames().empty()) << ::testing::PrintToString(videoNames());
}

// Runs the stop test once per way of stopping: the button and closing the window.
INSTANTIATE_TEST_SUITE_P(Ways, ReelkilnWindowStopTest, ::testing::Values("cancelButton", "windowClosed"));

TEST_F(ReelkilnWindowTest, AVideoOfTheSameFramesIsShownAndCanBeMadeAgain)
{
    EncodingSettings settings = settingsFor(6);
    // With this set, a second run over the same frames is expected to show the earlier video
    // instead of encoding.
    settings.reuseExistingVideo = true;
    std::filesystem::path firstVideo;
    {
        ReelkilnWindow first(settings, opener);
        QSignalSpy finished(&first, &ReelkilnWindow::finished);
        first.start();
        ASSERT_TRUE(finished.wait(30000));
        firstVideo = find<QLabel>(first, "videoPath")->text().toStdString();
        // After a fresh encode there is nothing to make again, so the button stays hidden.
        EXPECT_FALSE(find<QPushButton>(first, "makeAgainButton")->isVisibleTo(&first));
    }

    ReelkilnWindow window(settings, opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();
    ASSERT_TRUE(finished.wait(30000));

    EXPECT_EQ(window.exitCode(), 0);
    EXPECT_EQ(find<QLabel>(window, "headline")->text(), "The video of these frames was made before");
    EXPECT_EQ(find<QLabel>(window, "videoPath")->text().toStdString(), firstVideo.string());
    // No second file: the earlier video is shown, not re-encoded.
    EXPECT_EQ(videoNames(), std::vector<std::string>{firstVideo.filename().string()});
    find<QPushButton>(window, "playButton")->click();
    EXPECT_EQ(opener.opened, std::vector<std::filesystem::path>{firstVideo});
    auto* makeAgain = find<QPushButton>(window, "makeAgainButton");
    ASSERT_TRUE(makeAgain->isVisibleTo(&window));

    // Making it again encodes anew; the second video gets a different name beside the first, so
    // Videos then holds two files.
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
    // Kept to check that smoothing writes a new file and leaves the plain one untouched.
    const std::uintmax_t plainSize = std::filesystem::file_size(plain);
    auto* smooth = find<QPushButton>(window, "smoothButton");
    ASSERT_TRUE(smooth->isVisibleTo(&window));

    smooth->click();
    EXPECT_TRUE(window.working());
    // While smoothing, the close button reads Cancel, as during an encode.
    EXPECT_EQ(find<QPushButton>(window, "closeButton")->text(), "Cancel");
    ASSERT_TRUE(finished.wait(30000));

    EXPECT_EQ(window.exitCode(), 0);
    const std::filesystem::path smoothed = find<QLabel>(window, "videoPath")->text().toStdString();
    EXPECT_EQ(smoothed, ReelkilnWindow::smoothVideoPath(plain));
    // E.g. a plain video named run.mp4 gives run_smooth.mp4 in the same folder.
    EXPECT_EQ(smoothed.filename().string(), plain.stem().string() + "_smooth.mp4");
    EXPECT_EQ(std::filesystem::file_size(plain), plainSize) << "the first video stays as it was";
    EXPECT_EQ(videoNames().size(), 2u);
    EXPECT_TRUE(find<QPlainTextEdit>(window, "details")->toPlainText().contains("Smoothing flicker"));
    // Once smoothed, the button hides, so smoothing cannot be asked for twice.
    EXPECT_FALSE(smooth->isVisibleTo(&window));
}

TEST_F(ReelkilnWindowTest, ShowsWhatWentWrong)
{
    // No frames at all, so the encode fails.
    EncodingSettings settings = settingsFor(0);
    ReelkilnWindow window(settings, opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();

    ASSERT_TRUE(finished.wait(30000));
    // An encode that finds no frames must report 3.
    EXPECT_EQ(window.exitCode(), 3);
    EXPECT_EQ(find<QLabel>(window, "headline")->text(), "No video made");
    EXPECT_EQ(find<QLabel>(window, "error")->text().toStdString(),
              "no frames found in " + settings.inputFolder.string() + ": TimeLapse_001.BMP is missing");
    // Told once: the log below does not repeat it.
    EXPECT_FALSE(
        find<QPlainTextEdit>(window, "details")->toPlainText().contains("found", Qt::CaseInsensitive));
    EXPECT_FALSE(find<QPushButton>(window, "playButton")->isEnabled());
}

TEST_F(ReelkilnWindowTest, AnOpenerThatCannotStartIsReported)
{
    ReelkilnWindow window(settingsFor(3), opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();
    ASSERT_TRUE(finished.wait(30000));
    // Set only after the encode, so only the click below sees the failure, returned at once by
    // open.
    opener.answer = "cannot start the desktop's opener (xdg-open): No such file or directory";

    find<QPushButton>(window, "playButton")->click();

    EXPECT_EQ(find<QLabel>(window, "error")->text(),
              "No program to play videos is set up on this desktop. To open it another way, copy its path:");
    // The path to copy is the one that was passed to the opener.
    EXPECT_EQ(find<QLineEdit>(window, "unopenedPath")->text().toStdString(), opener.opened.back().string());
    EXPECT_TRUE(
        find<PathKeepingLog>(window, "details")->logText().contains(QString::fromStdString(opener.answer)));
}

TEST_F(ReelkilnWindowTest, AnOpenerThatFindsNoProgramIsToldInTheWindowWithThePathToCopy)
{
    struct Case {
        const char* button;
        const char* said;
    };
    const Case cases[] = {{"playButton", "No program to play videos is set up on this desktop"},
                          {"showFolderButton", "No program to show folders is set up on this desktop"}};
    ReelkilnWindow window(settingsFor(3), opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();
    ASSERT_TRUE(finished.wait(30000));
    // From here, each open seems to start, then fails later from another thread.
    opener.lateFailure = "the desktop's opener found no program for it";
    for (const Case& c : cases) {
        auto* error = find<QLabel>(window, "error");
        auto* path = find<QLineEdit>(window, "unopenedPath");
        find<QPushButton>(window, c.button)->click();
        // Started: nothing to say yet.
        EXPECT_FALSE(error->isVisibleTo(&window)) << c.button;
        const auto said = [&] { return error->isVisibleTo(&window); };
        // Polls up to 200 times 10 ms, about 2 s, for the late failure to reach the window.
        for (int i = 0; i < 200 && !said(); ++i) {
            QTest::qWait(10);
        }
        EXPECT_TRUE(error->text().startsWith(c.said)) << error->text().toStdString();
        EXPECT_TRUE(path->isVisibleTo(&window)) << c.button;
        // The path is shown for copying, not for editing.
        EXPECT_TRUE(path->isReadOnly());
        EXPECT_EQ(path->text().toStdString(), opener.opened.back().string());
    }
}

TEST_F(ReelkilnWindowTest, TheTitleSaysWhatTheWindowDoesAndForWhichRun)
{
    ReelkilnWindow window(settingsFor(3), opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();
    // While it works, the title says the video is being made; once finished, it names the video.
    EXPECT_EQ(window.windowTitle(), "Reelkiln: making the video of the latest time-lapse run");
    EXPECT_TRUE(find<QLabel>(window, "purpose")->text().contains("Quintarn"));
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(window.windowTitle(), "Reelkiln: the video of the latest time-lapse run");
}

TEST_F(ReelkilnWindowTest, TheLogShowsPathsWithoutBreakOpportunitiesAndGivesThemBackAsGiven)
{
    struct Case {
        const char* given;
        QStringList wholePaths;
    };
    // A path present in the text, a text with no whole paths given, and a whole path absent from
    // the text.
    const Case cases[] = {
        {"Using 3 frames, from /tmp/a b/Images.", {"/tmp/a b/Images"}},
        {"Using 3 frames, from /home/user/a/very/long/folder/Images.", {}},
        {"No path here at all.", {"/tmp/x y"}},
    };
    for (const Case& c : cases) {
        const QString shown = PathKeepingLog::shownForm(c.given, c.wholePaths);
        // No space left inside a whole path, a word joiner after every slash...
        for (const QString& path : c.wholePaths) {
            if (QString(c.given).contains(path)) {
                // A space inside a whole path is replaced, so the path no longer appears verbatim.
                EXPECT_FALSE(shown.contains(path)) << c.given;
            }
        }
        // One joiner (U+2060) per slash in any path, whole or not; e.g. the first case has 3
        // slashes, so 3 joiners.
        EXPECT_EQ(shown.count(QChar(0x2060)), QString(c.given).count('/')) << c.given;
        // ...and the text comes back as it was given.
        EXPECT_EQ(PathKeepingLog::givenForm(shown), c.given);
    }
}

TEST_F(ReelkilnWindowTest, ANarrowLogWrapsAtSpacesButNeverInsideAPath)
{
    const QString folderPath = "/tmp/quintarn run/with a rather long/folder name/Images";
    PathKeepingLog log;
    log.setWholePaths({folderPath});
    // 260 px is narrower than the line, so the layout must wrap.
    log.resize(260, 200);
    log.show();
    log.appendLine("Using 3 frames, TimeLapse_001.BMP to TimeLapse_003.BMP, from " + folderPath + ".");
    // Lets the shown log lay out its text before the lines are read.
    QApplication::processEvents();
    // Every break the layout made lies at a space outside the path.
    const QTextBlock block = log.document()->firstBlock();
    const QTextLayout* layout = block.layout();
    ASSERT_GT(layout->lineCount(), 1) << "the line is wider than the log";
    const QString shown = block.text();
    // Measured in the given form, since the shown form has extra characters.
    const int pathStart = PathKeepingLog::givenForm(shown).indexOf(folderPath);
    ASSERT_GE(pathStart, 0);
    for (int i = 1; i < layout->lineCount(); ++i) {
        // Each line after the first starts where the layout broke; mapping the text before it back
        // to the given form makes its length comparable with pathStart.
        const int breakAt = layout->lineAt(i).textStart();
        const QString given = PathKeepingLog::givenForm(shown.left(breakAt));
        EXPECT_TRUE(given.endsWith(' ')) << "broken after \"" << given.toStdString() << "\"";
        // The break must fall at or before the path's start, or at or after its end.
        EXPECT_TRUE(given.size() <= pathStart || given.size() >= pathStart + folderPath.size())
            << "broken inside the path after \"" << given.toStdString() << "\"";
    }
}

}  // namespace
}  // namespace quintarn::reelkiln

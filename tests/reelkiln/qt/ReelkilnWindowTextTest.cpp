// What the window tells in words: the opener's failures, its title and its log of paths.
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

TEST_F(ReelkilnWindowTest, AnOpenerThatCannotStartIsReported)
{
    ReelkilnWindow window(settingsFor(3), opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();
    ASSERT_TRUE(finished.wait(30000));
    // The answer is set only after the run, so only the Play click meets it. Failed marks an
    // opener that could not start at all.
    opener.answer = "Failed to execute child process “totem” (No such file or directory)";
    opener.answerResult = ShellOpenResult::Failed;

    find<QPushButton>(window, "playButton")->click();

    EXPECT_EQ(find<QLabel>(window, "error")->text(),
              "No program to play videos is set up on this desktop. To open it another way, copy its path:");
    ASSERT_FALSE(opener.opened.empty()) << "Play video opened nothing";
    // The read-only field holds exactly the path given to the opener, so the user can copy it.
    EXPECT_EQ(find<QLineEdit>(window, "unopenedPath")->text().toStdString(), opener.opened.back().string());
    // The opener's own words go to the log, while the error label keeps to the plain sentence.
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
    // With lateFailure set, the click first shows no error. The failure arrives later, and the
    // window must show it then.
    opener.lateFailure = "the program for it ended with status 1";
    for (const Case& c : cases) {
        auto* error = find<QLabel>(window, "error");
        auto* path = find<QLineEdit>(window, "unopenedPath");
        find<QPushButton>(window, c.button)->click();
        // Started: nothing to say yet.
        EXPECT_FALSE(error->isVisibleTo(&window)) << c.button;
        const auto said = [&] { return error->isVisibleTo(&window); };
        // Up to 200 waits of 10 ms, about 2 s, let the event loop deliver the late failure.
        for (int i = 0; i < 200 && !said(); ++i) {
            QTest::qWait(10);
        }
        // startsWith is used because the sentence goes on with the prompt to copy the path.
        EXPECT_TRUE(error->text().startsWith(c.said)) << error->text().toStdString();
        EXPECT_TRUE(path->isVisibleTo(&window)) << c.button;
        EXPECT_TRUE(path->isReadOnly());
        ASSERT_FALSE(opener.opened.empty()) << c.button << " opened nothing";
        EXPECT_EQ(path->text().toStdString(), opener.opened.back().string());
    }
}

TEST_F(ReelkilnWindowTest, TheTitleSaysWhatTheWindowDoesAndForWhichRun)
{
    ReelkilnWindow window(settingsFor(3), opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();
    // The title names the work in progress while the run goes on and changes once it has finished.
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
    // The three cases are a listed path present in the text, slashes with no path listed, and a
    // listed path absent from the text.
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
                // A listed path must not appear as written in the shown form, because its spaces
                // are replaced there.
                EXPECT_FALSE(shown.contains(path)) << c.given;
            }
        }
        // The count of U+2060 equals the count of slashes in every case, even when no whole path
        // is listed: every slash gets a joiner whether or not it lies in a kept path. The third
        // case has no slash and so expects none.
        EXPECT_EQ(shown.count(QChar(0x2060)), QString(c.given).count('/')) << c.given;
        // ...and the text comes back as it was given.
        EXPECT_EQ(PathKeepingLog::givenForm(shown), c.given);
    }
}

TEST_F(ReelkilnWindowTest, ANarrowLogWrapsAtSpacesButNeverInsideAPath)
{
    // The path holds spaces, so a layout would break inside it unless those spaces are replaced.
    const QString folderPath = "/tmp/quintarn run/with a rather long/folder name/Images";
    PathKeepingLog log;
    log.setWholePaths({folderPath});
    // 260 px is narrower than the appended line, which forces at least one break.
    log.resize(260, 200);
    log.show();
    log.appendLine("Using 3 frames, TimeLapse_001.BMP to TimeLapse_003.BMP, from " + folderPath + ".");
    // Processing events lets the widget lay the text out before its lines are read.
    QApplication::processEvents();
    // Every break the layout made lies at a space outside the path.
    const QTextBlock block = log.document()->firstBlock();
    const QTextLayout* layout = block.layout();
    ASSERT_GT(layout->lineCount(), 1) << "the line is wider than the log";
    const QString shown = block.text();
    // Positions are compared in the given form, because the joiners and replaced spaces in the
    // shown text shift every index.
    const int pathStart = PathKeepingLog::givenForm(shown).indexOf(folderPath);
    ASSERT_GE(pathStart, 0);
    for (int i = 1; i < layout->lineCount(); ++i) {
        // textStart of each line after the first is a break position in the shown text.
        const int breakAt = layout->lineAt(i).textStart();
        const QString given = PathKeepingLog::givenForm(shown.left(breakAt));
        EXPECT_TRUE(given.endsWith(' ')) << "broken after \"" << given.toStdString() << "\"";
        // A break may fall at or before the path's start, or at or after its end, never in
        // between.
        EXPECT_TRUE(given.size() <= pathStart || given.size() >= pathStart + folderPath.size())
            << "broken inside the path after \"" << given.toStdString() << "\"";
    }
}

}  // namespace
}  // namespace quintarn::reelkiln

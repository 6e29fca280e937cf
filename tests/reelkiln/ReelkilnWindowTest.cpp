#include "reelkiln/ReelkilnWindow.h"

#include "TestBitmap.h"
#include "reelkiln/FrameSelector.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <chrono>
#include <gtest/gtest.h>

namespace quintarn::reelkiln {
namespace {

using namespace std::chrono_literals;

// Records what the window asks the desktop to open instead of opening it.
class RecordingOpener : public DesktopOpener {
public:
    std::string open(const std::filesystem::path& path) override
    {
        opened.push_back(path);
        return answer;
    }
    std::vector<std::filesystem::path> opened;
    std::string answer;
};

class ReelkilnWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "ReelkilnWindowTest";
        static char* argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete application;
        application = nullptr;
    }

    EncodingSettings settingsFor(int frameCount)
    {
        std::filesystem::create_directory(folder.path() / "Images");
        const auto now = std::chrono::system_clock::now();
        for (int number = 1; number <= frameCount; ++number) {
            const auto path = folder.path() / "Images" / FrameSelector::frameFileName(number);
            testing::TestBitmap::grey(16, 16, static_cast<std::uint8_t>(number * 9)).write(path);
            testing::setModificationTime(path, now - 1h + number * 1s);
        }
        EncodingSettings settings;
        settings.inputFolder = folder.path() / "Images";
        settings.defaultOutputFolder = folder.path() / "Videos";
        settings.preset = "ultrafast";
        return settings;
    }

    template <typename Widget> Widget* find(ReelkilnWindow& window, const char* name)
    {
        auto* widget = window.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static QApplication* application;
    quintarn::testing::TemporaryFolder folder;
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
    EXPECT_EQ(opener.opened, (std::vector<std::filesystem::path>{video, folder.path() / "Videos"}));
}

TEST_F(ReelkilnWindowTest, ShowsWhatWentWrong)
{
    EncodingSettings settings = settingsFor(0);
    ReelkilnWindow window(settings, opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();

    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(window.exitCode(), 3);
    EXPECT_EQ(find<QLabel>(window, "headline")->text(), "No video made");
    EXPECT_EQ(find<QLabel>(window, "error")->text().toStdString(),
              "no frames found in " + settings.inputFolder.string() + " (TimeLapse_001.BMP is missing)");
    EXPECT_FALSE(find<QPushButton>(window, "playButton")->isEnabled());
}

TEST_F(ReelkilnWindowTest, AnOpenerThatCannotStartIsReported)
{
    ReelkilnWindow window(settingsFor(3), opener);
    QSignalSpy finished(&window, &ReelkilnWindow::finished);
    window.start();
    ASSERT_TRUE(finished.wait(30000));
    opener.answer = "cannot start the desktop's opener (xdg-open): No such file or directory";

    find<QPushButton>(window, "playButton")->click();

    EXPECT_EQ(find<QLabel>(window, "error")->text().toStdString(), opener.answer);
}

}  // namespace
}  // namespace quintarn::reelkiln

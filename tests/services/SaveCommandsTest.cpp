/*
 * Tests the two save commands, one for a single frame as a bitmap and one for the captured video.
 * They are wired to a fake capture control, a recording message box and the scripted dialog. The
 * program folder's name has quotes, a dash and accents, as far as the system allows, so every path
 * must pass through the UTF-8 conversions unchanged. The tests check the dialog record each
 * command builds, that cancel does nothing, that the chosen name reaches the capture control both
 * as a call and as a file, that only the frame dialog asks before replacing, and that a failure
 * gives exactly one information box with no retry.
 */
#include "services/SaveCommands.h"

#include "RecordingSaveFileDialog.h"
#include "base/PathText.h"
#include "support/FakeCaptureControl.h"
#include "support/FileContents.h"
#include "support/NameThisSystemAllows.h"
#include "support/RecordingMessageBox.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace quintarn {
namespace {

using namespace std::string_literals;
using testing::RecordingSaveFileDialog;

class SaveCommandsTest : public ::testing::Test {
protected:
    SaveCommandsTest()
    {
        std::filesystem::create_directories(programFolder);
        // The fake writes real files, so tests can check that the saved file exists and what it
        // contains.
        capture.setWriteFiles(true);
    }

    void click(bool video) { video ? commands.cmdSaveAs_Click() : commands.cmdSaveDIB_Click(); }

    testing::TemporaryFolder folder;
    // A program folder whose name needs care everywhere it goes.
    std::filesystem::path programFolder =
        folder.path() / pathFromUtf8(testing::nameThisSystemAllows("Quintarn \"250\" – Café's"));
    testing::FakeCaptureControl capture;
    testing::RecordingMessageBox messages;
    RecordingSaveFileDialog user;
    // 5150 is the owner window given to the commands; the frame dialog test expects it back
    // unchanged as hwndOwner.
    SaveCommands commands{capture, messages, user, programFolder, 5150};
};

TEST_F(SaveCommandsTest, FrameDialogAsksForABitmapInTheProgramFolder)
{
    commands.cmdSaveDIB_Click();
    ASSERT_EQ(user.shown().size(), 1u);
    const auto& shown = user.last();
    EXPECT_EQ(shown.kind, RecordingSaveFileDialog::Kind::Plain);
    EXPECT_EQ(shown.record.lpstrTitle, "Save Frame As Bitmap File");
    EXPECT_EQ(shown.record.lpstrInitialDir, utf8FromPath(programFolder));
    // The s suffix keeps the embedded nulls, so the whole filter is compared: description,
    // pattern, then the closing double null.
    EXPECT_EQ(shown.record.lpstrFilter, "Bitmap files (*.bmp)\0*.bmp\0\0"s);
    EXPECT_EQ(shown.record.nFilterIndex, 1u);
    EXPECT_EQ(shown.record.lpstrDefExt, "bmp");
    EXPECT_EQ(shown.record.Flags, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    EXPECT_EQ(shown.record.hwndOwner, 5150);
    EXPECT_EQ(shown.setup.initialName, "");
}

TEST_F(SaveCommandsTest, VideoDialogPreviewsAnAviInTheProgramFolderWithNoFlags)
{
    commands.cmdSaveAs_Click();
    ASSERT_EQ(user.shown().size(), 1u);
    const auto& shown = user.last();
    EXPECT_EQ(shown.kind, RecordingSaveFileDialog::Kind::Preview);
    EXPECT_EQ(shown.record.lpstrTitle, "Save AVI File");
    EXPECT_EQ(shown.record.lpstrInitialDir, utf8FromPath(programFolder));
    EXPECT_EQ(shown.record.lpstrFilter, "AVI files (*.avi)\0*.avi\0\0"s);
    EXPECT_EQ(shown.record.lpstrDefExt, "avi");
    EXPECT_EQ(shown.record.Flags, 0u);
    // With Flags 0 there is no hide-read-only flag, so the box is shown, and there is no overwrite
    // flag, so no replace question is asked.
    EXPECT_TRUE(shown.setup.showReadOnlyBox);
    EXPECT_FALSE(shown.setup.overwritePrompt);
}

TEST_F(SaveCommandsTest, OwnerWindowCanBeSetLaterOrBeNone)
{
    // kNoOwnerWindow must arrive in the record as an owner of 0.
    commands.setOwnerWindow(kNoOwnerWindow);
    commands.cmdSaveDIB_Click();
    EXPECT_EQ(user.last().record.hwndOwner, 0);
}

TEST_F(SaveCommandsTest, CancelLeavesNoFileAndShowsNothing)
{
    for (bool video : {false, true}) {
        user.queue(RecordingSaveFileDialog::cancel());
        click(video);
    }
    EXPECT_EQ(user.shown().size(), 2u);
    EXPECT_TRUE(capture.calls().empty());
    EXPECT_TRUE(messages.requests().empty());
    // Neither command wrote anything into the program folder.
    EXPECT_TRUE(std::filesystem::is_empty(programFolder));
}

TEST_F(SaveCommandsTest, ChosenNameGoesToTheCaptureControlUnchanged)
{
    const struct {
        bool video;
        std::string typed;
        std::string operation;
        std::string savedName;
    } cases[] = {
        {false, "frame", "SaveFrameDIB", "frame.bmp"},
        {false, "frame.png", "SaveFrameDIB", "frame.png"},
        {false, "my \"best\" frame – été's", "SaveFrameDIB", "my \"best\" frame – été's.bmp"},
        {true, "clip", "SaveCaptureFileAs", "clip.avi"},
        {true, "première prise \"A\" 'B'.avi", "SaveCaptureFileAs", "première prise \"A\" 'B'.avi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        capture.clearCalls();
        // The typed and the expected names go through the same substitution, so they still match
        // on a system that rejects some characters. "frame" becomes frame.bmp through the default
        // extension, while "frame.png" keeps its own extension.
        user.queue(RecordingSaveFileDialog::type(testing::nameThisSystemAllows(c.typed)));
        click(c.video);
        const auto saved = programFolder / pathFromUtf8(testing::nameThisSystemAllows(c.savedName));
        ASSERT_EQ(capture.calls().size(), 1u);
        // The call is the operation name, a space, then the full path with no quoting.
        EXPECT_EQ(capture.calls()[0], c.operation + " " + utf8FromPath(saved));
        EXPECT_TRUE(std::filesystem::is_regular_file(saved));
        EXPECT_TRUE(messages.requests().empty());
    }
}

// The replace question is the dialog's (QtSaveFileDialogTest asks the real one): the command must
// ask for it, and save only the name the dialog returns.
TEST_F(SaveCommandsTest, SaveBitmapAsksForTheReplaceQuestionAndSavesOnlyWhatTheDialogReturns)
{
    const auto existing = programFolder / "frame.bmp";
    {
        std::ofstream(existing) << "earlier frame";
    }

    // The first click types "frame", which becomes the existing frame.bmp; the replace is
    // declined, the dialog stays open, and the next answer cancels, so nothing is saved.
    user.queue(RecordingSaveFileDialog::type("frame"));
    user.queueOverwriteAnswer(false);
    user.queue(RecordingSaveFileDialog::cancel());
    commands.cmdSaveDIB_Click();
    ASSERT_FALSE(user.shown().empty());
    EXPECT_TRUE(user.shown().back().setup.overwritePrompt);
    EXPECT_TRUE(capture.calls().empty());
    EXPECT_EQ(testing::fileText(existing), "earlier frame");

    // The second click asks the same question again, which makes two in all; this time it is
    // accepted, and the frame overwrites the earlier content.
    user.queue(RecordingSaveFileDialog::type("frame"));
    user.queueOverwriteAnswer(true);
    commands.cmdSaveDIB_Click();
    EXPECT_EQ(user.overwriteQuestions().size(), 2u);
    ASSERT_EQ(capture.savedFramePaths().size(), 1u);
    EXPECT_EQ(capture.savedFramePaths()[0], utf8FromPath(existing));
    EXPECT_NE(testing::fileText(existing), "earlier frame");
}

TEST_F(SaveCommandsTest, ExistingVideoIsHandedOnWithoutAQuestion)
{
    const auto existing = programFolder / "clip.avi";
    {
        std::ofstream(existing) << "earlier clip";
    }
    // The video dialog asks no replace question, so the existing clip.avi is handed straight to
    // the control.
    user.queue(RecordingSaveFileDialog::type("clip"));
    commands.cmdSaveAs_Click();
    EXPECT_TRUE(user.overwriteQuestions().empty());
    EXPECT_EQ(capture.callsOf("SaveCaptureFileAs"),
              std::vector<std::string>{"SaveCaptureFileAs " + utf8FromPath(existing)});
}

TEST_F(SaveCommandsTest, FailureShowsOneInformationBoxWithTheDescription)
{
    // Only the video save is set to fail; the frame save fails on its own, because "missing
    // folder" does not exist under the program folder.
    capture.failOperation("SaveCaptureFileAs", "No capture file to save: nothing has been captured yet");
    const struct {
        bool video;
        std::string typed;
        std::string description;
    } cases[] = {
        // The control's own description of an unwritable place.
        {false, "missing folder/frame",
         "Cannot write " + utf8FromPath(programFolder / "missing folder/frame.bmp") +
             ": No such file or directory"},
        {true, "clip", "No capture file to save: nothing has been captured yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        user.queue(RecordingSaveFileDialog::type(c.typed));
        click(c.video);
        ASSERT_EQ(messages.requests().size(), 1u);
        const auto& box = messages.requests()[0];
        EXPECT_EQ(box.text, c.description);
        EXPECT_EQ(box.title, "Quintarn (250 Edition)");
        EXPECT_EQ(box.icon, MessageIcon::Information);
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
        // The box must never be open alongside another one.
        EXPECT_EQ(messages.mostOpenAtOnce(), 1);
    }
    // Nothing was retried.
    EXPECT_EQ(capture.calls().size(), 2u);
}

}  // namespace
}  // namespace quintarn

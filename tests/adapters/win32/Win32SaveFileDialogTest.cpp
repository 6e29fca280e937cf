/*
 * Drives the real Win32 save dialogs through SaveFileDialogs and the port beneath it, with a
 * DialogRobot answering each modal window as it appears. Each test queues robot steps with then(),
 * calls a save routine, and checks two things: what the dialog showed (caption, folder, file
 * types, owner), which typeAndSave captures, and what the routine hands back in name, title,
 * flags, filter index and filter string. The folder's name goes beyond ASCII, so paths cross the
 * UTF-8 and path conversions both ways.
 */
#include "adapters/win32/Win32SaveFileDialog.h"

#include "DialogRobot.h"
#include "base/PathText.h"
#include "base/win32/UniqueWindow.h"
#include "base/win32/Utf16Text.h"
#include "services/SaveFileDialogs.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>
// The Win32 headers below build on windows.h.
#include <commdlg.h>
#include <dlgs.h>

namespace quintarn::testing {
namespace {

using namespace std::string_literals;

// The real save dialogs, through the routines the save commands call, answered by a robot that
// types a name and presses the dialog's buttons with messages. Needs a display (scripts/
// test-windows.sh runs the tests in an Xvfb of their own). Under Wine the Video for Windows
// dialog is the common one without a preview, and neither save dialog shows the read-only box.
class Win32SaveFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Failing rather than skipping makes a run without a display report it instead of passing
        // quietly.
        if (!DialogRobot::canShowWindows()) {
            FAIL() << "No window can be shown: these tests need a display (run them through "
                      "scripts/test-windows.sh, which gives Wine an Xvfb)";
        }
        // The dialogs are opened in this folder, so it has to exist first.
        std::filesystem::create_directories(folder);
    }

    // The full path a save should return, in UTF-8: for "été frame.bmp", folder / "été frame.bmp".
    std::string inFolder(const std::string& name) const { return utf8FromPath(folder / pathFromUtf8(name)); }

    // The dialog as it opened: caption, folder and file types; then the name is typed and Save
    // pressed.
    DialogRobot::Step typeAndSave(const std::wstring& name)
    {
        return [this, name](HWND dialog) {
            // A null handle or a window that is not a file dialog, such as the overwrite question,
            // is refused so another step can take it.
            if (dialog == nullptr || !DialogRobot::isFileDialog(dialog)) {
                return false;
            }
            // Only the first opening is recorded: when the dialog comes back after a "No", the
            // values it first showed are kept.
            if (caption.empty()) {
                caption = DialogRobot::textOf(dialog);
                // Zero-filled, so an unanswered CDM_GETFOLDERPATH leaves an empty string; the size
                // is given in wide characters.
                wchar_t shownFolder[MAX_PATH * 2] = {};
                ::SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH * 2,
                               reinterpret_cast<LPARAM>(shownFolder));
                openedIn = shownFolder;
                // cmb1, from dlgs.h, is the common dialog's file-type box.
                fileTypes = DialogRobot::comboItems(dialog, cmb1);
                owner = ::GetWindow(dialog, GW_OWNER);
            }
            // A failed typing is recorded without stopping, and Save is still pressed.
            EXPECT_TRUE(DialogRobot::typeFileName(dialog, name));
            DialogRobot::press(dialog, IDOK);
            return true;
        };
    }

    TemporaryFolder temporary;
    // En dash, accented Latin and CJK in one name test the UTF-16 conversion in both directions.
    const std::filesystem::path folder = temporary.path() / pathFromUtf8("Quintarn 250 – Café 時間");
    Win32SaveFileDialog port;
    SaveFileDialogs dialogs{port};
    DialogRobot robot;
    std::wstring caption;
    std::wstring openedIn;
    std::vector<std::wstring> fileTypes;
    HWND owner = nullptr;

    // Output and in-out arguments of the save routines; an index of 1 selects the first filter
    // entry.
    std::string sFileName;
    std::string sFileTitle;
    std::int32_t nFilterIdx = 1;
    std::int32_t nFlags = 0;
};

TEST_F(Win32SaveFileDialogTest, FrameDialogSavesTheTypedNameWithTheDefaultExtension)
{
    std::string sFilter = "Bitmap files (*.bmp)|*.bmp";
    robot.then(typeAndSave(L"\u00e9t\u00e9 frame"));

    ASSERT_TRUE(dialogs.ShowSaveDlg(sFileName, sFileTitle, true, sFilter, nFilterIdx, utf8FromPath(folder),
                                    "Save Frame As Bitmap File", "bmp", kNoOwnerWindow, nFlags));
    EXPECT_TRUE(robot.finished());
    EXPECT_EQ(caption, L"Save Frame As Bitmap File");
    EXPECT_EQ(openedIn, folder.native());
    EXPECT_EQ(fileTypes, std::vector<std::wstring>{L"Bitmap files (*.bmp)"});
    EXPECT_EQ(owner, nullptr);

    // The typed name has no extension, so "bmp" is appended, and OFN_EXTENSIONDIFFERENT stays
    // clear.
    EXPECT_EQ(sFileName, inFolder("été frame.bmp"));
    EXPECT_EQ(sFileTitle, "été frame.bmp");
    EXPECT_EQ(nFlags & (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    EXPECT_EQ(nFlags & OFN_EXTENSIONDIFFERENT, 0);
    EXPECT_EQ(nFilterIdx, 1);
    // The routine rewrites the '|' separators in place as NULs, the form the common dialog reads.
    EXPECT_EQ(sFilter, "Bitmap files (*.bmp)\0*.bmp"s);
}

TEST_F(Win32SaveFileDialogTest, ExistingFrameIsReplacedOnlyAfterTheDialogAsks)
{
    // An existing old.bmp makes typing "old" bring up the overwrite question.
    std::ofstream(folder / L"old.bmp") << "earlier frame";
    std::string sFilter = "Bitmap files (*.bmp)|*.bmp";
    std::wstring question;
    robot.then(typeAndSave(L"old"))
        .then([&](HWND box) {
            // The dialog's own question, over the dialog: "No" goes back to it.
            if (box == nullptr || DialogRobot::isFileDialog(box)) {
                return false;
            }
            // Only checked below to be non-empty, not for its wording.
            question = DialogRobot::controlText(box, 0xFFFF);
            DialogRobot::press(box, IDNO);
            return true;
        })
        .then(typeAndSave(L"new"));

    ASSERT_TRUE(dialogs.ShowSaveDlg(sFileName, sFileTitle, true, sFilter, nFilterIdx, utf8FromPath(folder),
                                    "Save Frame As Bitmap File", "bmp", kNoOwnerWindow, nFlags));
    EXPECT_TRUE(robot.finished());
    EXPECT_FALSE(question.empty());
    EXPECT_EQ(sFileName, inFolder("new.bmp"));
}

TEST_F(Win32SaveFileDialogTest, VideoDialogAsksNothingBeforeReplacingAndIsOwnedByTheWindow)
{
    // The clip exists, yet only one window is seen: the video dialog replaces it without asking.
    std::ofstream(folder / L"clip.avi") << "earlier clip";
    // A plain STATIC window stands in as the owner the dialog must report.
    const UniqueWindow window(::CreateWindowExW(0, L"STATIC", L"Quintarn (250 Edition)", WS_OVERLAPPEDWINDOW,
                                                0, 0, 200, 100, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                                nullptr));
    ASSERT_NE(window, nullptr);
    std::string sFilter = "AVI files (*.avi)|*.avi";
    bool bReadOnly = false;
    robot.then(typeAndSave(L"clip"));

    ASSERT_TRUE(dialogs.ShowSavePreviewDlg(sFileName, sFileTitle, false, false, bReadOnly, false, sFilter,
                                           nFilterIdx, utf8FromPath(folder), "Save AVI File", "avi",
                                           reinterpret_cast<WindowHandle>(window.get()), nFlags));
    EXPECT_TRUE(robot.finished());
    EXPECT_EQ(robot.dialogsSeen().size(), 1u);  // no question came up
    EXPECT_EQ(caption, L"Save AVI File");
    EXPECT_EQ(fileTypes, std::vector<std::wstring>{L"AVI files (*.avi)"});
    EXPECT_EQ(owner, window.get());
    EXPECT_EQ(sFileName, inFolder("clip.avi"));
    EXPECT_EQ(sFileTitle, "clip.avi");
    // The video dialog sets none of the three flags, and bReadOnly comes back false.
    EXPECT_EQ(nFlags & (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_READONLY), 0);
    EXPECT_FALSE(bReadOnly);
    EXPECT_EQ(sFilter, "AVI files (*.avi)\0*.avi"s);
}

TEST_F(Win32SaveFileDialogTest, CancelAnswersFalse)
{
    // Both port entry points are called directly, each with a record from buildRecord.
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video);
        // Cancels the first window that appears, whatever it is.
        DialogRobot::Step cancel = [](HWND dialog) {
            if (dialog == nullptr) {
                return false;
            }
            DialogRobot::press(dialog, IDCANCEL);
            return true;
        };
        SaveFileDialogRecord record = SaveFileDialogs::buildRecord(
            "", "", "AVI files (*.avi)|*.avi", 1, utf8FromPath(folder), "Save AVI File", "avi", 0, 0);
        {
            robot.then(cancel);
            EXPECT_FALSE(video ? port.showSavePreviewDialog(record) : port.showSaveDialog(record));
        }
    }
    EXPECT_TRUE(robot.finished());
    // An empty folder shows that cancelling wrote no file.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace quintarn::testing

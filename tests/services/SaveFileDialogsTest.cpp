/*
 * Tests SaveFileDialogs in three layers: turning "|"-separated filter text into a NUL-separated
 * list, picking one type's entry from that list by a 1-based index, and the two routines
 * ShowSaveDlg and ShowSavePreviewDlg. A RecordingSaveFileDialog plays the user: it keeps every
 * record and setup it is shown, and answers from a queue of typed names, multi-file selections,
 * cancels, failures and answers to the replace question. The fixture hands its own name, title,
 * filter and index members to the routines by reference, so each test reads back what a routine
 * wrote there. Parameterized suites pin the flag combinations that each routine puts in the
 * record.
 */
#include "services/SaveFileDialogs.h"

#include "RecordingSaveFileDialog.h"
#include "base/PathText.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace quintarn {
namespace {

using namespace std::string_literals;
using testing::RecordingSaveFileDialog;

// --- Filter text and filter entries ---------------------------------------------------------------

struct FilterConversionCase {
    std::string filter;
    std::string converted;
};

// gtest calls this to name a failing case; it prints only the filter text.
void PrintTo(const FilterConversionCase& c, std::ostream* out)
{
    *out << ::testing::PrintToString(c.filter);
}

class FilterConversion : public ::testing::TestWithParam<FilterConversionCase> {};

// Each "|" and ":" becomes a NUL and two more NULs end the list, so empty text gives just two
// NULs; ";" inside a pattern is kept.
TEST_P(FilterConversion, TurnsEverySeparatorIntoNulAndEndsInTwoMore)
{
    EXPECT_EQ(SaveFileDialogs::convertFilter(GetParam().filter), GetParam().converted);
}

// The s suffix makes these std::string literals, which keep their embedded NULs; plain literals
// would stop at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Filters, FilterConversion,
    ::testing::Values(FilterConversionCase{"Bitmap files (*.bmp)|*.bmp", "Bitmap files (*.bmp)\0*.bmp\0\0"s},
                      FilterConversionCase{"AVI files (*.avi)|*.avi|All files|*.*",
                                           "AVI files (*.avi)\0*.avi\0All files\0*.*\0\0"s},
                      // A ":" separates like "|": the description splits and the fields after it shift.
                      FilterConversionCase{"Video: AVI (*.avi)|*.avi", "Video\0 AVI (*.avi)\0*.avi\0\0"s},
                      FilterConversionCase{"", "\0\0"s},
                      FilterConversionCase{"Frames (*.bmp;*.dib)|*.bmp;*.dib",
                                           "Frames (*.bmp;*.dib)\0*.bmp;*.dib\0\0"s}));

struct FilterEntryCase {
    std::string list;
    int index;
    std::string entry;
};

void PrintTo(const FilterEntryCase& c, std::ostream* out)
{
    *out << ::testing::PrintToString(c.list) << " #" << c.index;
}

class FilterEntry : public ::testing::TestWithParam<FilterEntryCase> {};

// GetFilterEntry counts description/pattern pairs from 1 and returns the description, one NUL and
// the pattern, without the pattern's closing NUL.
TEST_P(FilterEntry, PicksDescriptionNulAndPattern)
{
    EXPECT_EQ(SaveFileDialogs::GetFilterEntry(GetParam().list, GetParam().index), GetParam().entry);
}

const std::string kTwoTypes = "AVI files (*.avi)\0*.avi\0All files\0*.*\0\0"s;
const std::string kSplitByColon = "Video\0 AVI (*.avi)\0*.avi\0\0"s;

INSTANTIATE_TEST_SUITE_P(
    Entries, FilterEntry,
    ::testing::Values(FilterEntryCase{"Bitmap files (*.bmp)\0*.bmp\0\0"s, 1, "Bitmap files (*.bmp)\0*.bmp"s},
                      FilterEntryCase{kTwoTypes, 1, "AVI files (*.avi)\0*.avi"s},
                      FilterEntryCase{kTwoTypes, 2, "All files\0*.*"s},
                      // After a ":" the fields pair up shifted by one.
                      FilterEntryCase{kSplitByColon, 1, "Video\0 AVI (*.avi)"s},
                      FilterEntryCase{kSplitByColon, 2, "*.avi\0"s},
                      // A list without its closing NUL characters: the last entry runs to the end.
                      FilterEntryCase{"Bitmap files\0*.bmp"s, 1, "Bitmap files\0*.bmp"s},
                      // An empty description keeps its place.
                      FilterEntryCase{"\0*.bmp\0\0"s, 1, "\0*.bmp"s},
                      // Nothing to pick.
                      FilterEntryCase{"", 1, ""}, FilterEntryCase{"\0"s, 1, ""},
                      FilterEntryCase{"no separator", 1, ""}, FilterEntryCase{kTwoTypes, 0, ""},
                      FilterEntryCase{kTwoTypes, -1, ""}, FilterEntryCase{kTwoTypes, 3, ""},
                      FilterEntryCase{kTwoTypes, 1000, ""}));

// --- The record each routine hands to the dialog ----------------------------------------------------

class SaveFileDialogsTest : public ::testing::Test {
protected:
    // The routine writes the chosen name, title, filter entry, index and flags back through the
    // fixture members and nFlags.
    bool showSave(bool overwritePrompt, std::int32_t& nFlags, WindowHandle owner = 77)
    {
        return dialogs.ShowSaveDlg(sFileName, sFileTitle, overwritePrompt, sFilter, nFilterIdx, folderText(),
                                   "Save Frame As Bitmap File", "bmp", owner, nFlags);
    }
    bool showPreview(bool mustExist, bool multiSelect, bool& readOnly, bool hideReadOnly,
                     std::int32_t& nFlags, WindowHandle owner = 77)
    {
        return dialogs.ShowSavePreviewDlg(sFileName, sFileTitle, mustExist, multiSelect, readOnly,
                                          hideReadOnly, sFilter, nFilterIdx, folderText(), "Save AVI File",
                                          "avi", owner, nFlags);
    }
    // The record carries folders as UTF-8 text, so expected values are built the same way.
    std::string folderText() const { return utf8FromPath(folder.path()); }
    // A path in the dialog's folder as the dialog hands it back: joined by the system, UTF-8.
    std::string inFolder(const std::string& name) const
    {
        // Joining through std::filesystem puts the system's separator between folder and name, as
        // the dialog's answer does.
        return utf8FromPath(folder.path() / pathFromUtf8(name));
    }

    testing::TemporaryFolder folder;
    RecordingSaveFileDialog user;
    // Declared after user, so user is already constructed when dialogs takes it.
    SaveFileDialogs dialogs{user};
    std::string sFileName;
    std::string sFileTitle;
    std::string sFilter = "Bitmap files (*.bmp)|*.bmp";
    std::int32_t nFilterIdx = 1;
};

TEST_F(SaveFileDialogsTest, RecordCarriesEveryFieldAsTheDialogExpectsIt)
{
    sFileName = "start.bmp";
    sFileTitle = "start";
    nFilterIdx = 2;
    std::int32_t nFlags = 0;
    showSave(true, nFlags, 4242);

    ASSERT_EQ(user.shown().size(), 1u);
    const auto& shown = user.last();
    EXPECT_EQ(shown.kind, RecordingSaveFileDialog::Kind::Plain);
    const SaveFileDialogRecord& record = shown.record;
    EXPECT_EQ(record.lStructSize, 76u);
    EXPECT_EQ(record.hwndOwner, 4242);
    EXPECT_EQ(record.hInstance, 0);
    EXPECT_EQ(record.lpstrFilter, "Bitmap files (*.bmp)\0*.bmp\0\0"s);
    EXPECT_EQ(record.lpstrCustomFilter, nullptr);
    EXPECT_EQ(record.nMaxCustFilter, 0u);
    EXPECT_EQ(record.nFilterIndex, 2u);
    // "start.bmp" is 9 bytes, so 1015 NULs pad it to the 1024 of nMaxFile; the title is padded to
    // 512 likewise.
    EXPECT_EQ(record.lpstrFile, "start.bmp" + std::string(1024 - 9, '\0'));
    EXPECT_EQ(record.nMaxFile, 1024u);
    EXPECT_EQ(record.lpstrFileTitle, "start" + std::string(512 - 5, '\0'));
    EXPECT_EQ(record.nMaxFileTitle, 512u);
    EXPECT_EQ(record.lpstrInitialDir, folderText());
    EXPECT_EQ(record.lpstrTitle, "Save Frame As Bitmap File");
    // An overwrite question was asked for, and ShowSaveDlg adds OFN_HIDEREADONLY on its own.
    EXPECT_EQ(record.Flags, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    EXPECT_EQ(record.nFileOffset, 0u);
    EXPECT_EQ(record.nFileExtension, 0u);
    EXPECT_EQ(record.lpstrDefExt, "bmp");
    EXPECT_EQ(record.lCustData, 0);
    EXPECT_EQ(record.lpfnHook, nullptr);
    EXPECT_EQ(record.lpTemplateName, nullptr);
}

TEST_F(SaveFileDialogsTest, NoOwnerIsShownWithoutOwnerWindow)
{
    std::int32_t nFlags = 0;
    bool readOnly = false;
    // kNoOwnerWindow reaches the record as owner 0 from both routines.
    showSave(true, nFlags, kNoOwnerWindow);
    showPreview(false, false, readOnly, false, nFlags, kNoOwnerWindow);
    ASSERT_EQ(user.shown().size(), 2u);
    EXPECT_EQ(user.shown()[0].record.hwndOwner, 0);
    EXPECT_EQ(user.shown()[1].record.hwndOwner, 0);
}

TEST_F(SaveFileDialogsTest, InitialTextsThatLeaveNoRoomForTheirNulAreNotSuggested)
{
    const struct {
        std::size_t nameChars, titleChars;
        bool nameKept, titleKept;
    } cases[] = {{1023, 511, true, true}, {1024, 512, false, false}, {5000, 0, false, true}};
    for (const auto& c : cases) {
        sFileName = std::string(c.nameChars, 'n');
        sFileTitle = std::string(c.titleChars, 't');
        std::int32_t nFlags = 0;
        showSave(false, nFlags);
        const auto& record = user.last().record;
        SCOPED_TRACE(c.nameChars);
        EXPECT_EQ(record.lpstrFile.size(), 1024u);
        EXPECT_EQ(record.lpstrFileTitle.size(), 512u);
        EXPECT_EQ(record.lpstrFile.back(), '\0');
        // initialName is the name the dialog window was given to suggest.
        EXPECT_EQ(user.last().setup.initialName, c.nameKept ? sFileName : "");
        EXPECT_EQ(record.lpstrFileTitle.substr(0, record.lpstrFileTitle.find('\0')),
                  c.titleKept ? sFileTitle : "");
    }
}

// --- Flags -------------------------------------------------------------------------------------------

struct SaveFlagsCase {
    bool overwritePrompt;
    std::uint32_t callerFlags;
    std::uint32_t dialogFlags;
};

void PrintTo(const SaveFlagsCase& c, std::ostream* out)
{
    *out << "prompt " << c.overwritePrompt << " flags 0x" << std::hex << c.callerFlags;
}

class SaveDlgFlags : public SaveFileDialogsTest, public ::testing::WithParamInterface<SaveFlagsCase> {};

// ShowSaveDlg adds OFN_HIDEREADONLY, adds OFN_OVERWRITEPROMPT when asked, and keeps the caller's
// other bits; with every bit set, only the bits in 0x60 are cleared.
TEST_P(SaveDlgFlags, HidesReadOnlyAlwaysAndDropsHookAndTemplate)
{
    std::int32_t nFlags = static_cast<std::int32_t>(GetParam().callerFlags);
    showSave(GetParam().overwritePrompt, nFlags);
    EXPECT_EQ(user.last().record.Flags, GetParam().dialogFlags);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SaveDlgFlags,
    ::testing::Values(SaveFlagsCase{true, 0, 0x6}, SaveFlagsCase{false, 0, 0x4},
                      SaveFlagsCase{false, OFN_ENABLEHOOK | OFN_ENABLETEMPLATE, 0x4},
                      SaveFlagsCase{true, OFN_ENABLEHOOK | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR,
                                    OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | 0x6},
                      SaveFlagsCase{false, OFN_READONLY | OFN_ALLOWMULTISELECT,
                                    OFN_READONLY | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY},
                      SaveFlagsCase{false, 0xFFFFFFFFu, 0xFFFFFFFFu & ~0x60u}));

struct PreviewFlagsCase {
    bool mustExist, multiSelect, readOnly, hideReadOnly;
    std::uint32_t callerFlags;
    std::uint32_t dialogFlags;
};

void PrintTo(const PreviewFlagsCase& c, std::ostream* out)
{
    *out << c.mustExist << c.multiSelect << c.readOnly << c.hideReadOnly << " flags 0x" << std::hex
         << c.callerFlags;
}

class SavePreviewDlgFlags : public SaveFileDialogsTest,
                            public ::testing::WithParamInterface<PreviewFlagsCase> {};

// ShowSavePreviewDlg sets OFN_FILEMUSTEXIST, OFN_ALLOWMULTISELECT, OFN_READONLY and
// OFN_HIDEREADONLY each only when its argument is true, never adds the overwrite question, and
// drops hook and template bits from the caller's flags.
TEST_P(SavePreviewDlgFlags, AddsOnlyWhatTheArgumentsAskFor)
{
    const auto& c = GetParam();
    std::int32_t nFlags = static_cast<std::int32_t>(c.callerFlags);
    bool readOnly = c.readOnly;
    showPreview(c.mustExist, c.multiSelect, readOnly, c.hideReadOnly, nFlags);
    EXPECT_EQ(user.last().kind, RecordingSaveFileDialog::Kind::Preview);
    EXPECT_EQ(user.last().record.Flags, c.dialogFlags);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SavePreviewDlgFlags,
    ::testing::Values(
        // What the video save passes: no overwrite question, the read-only box shown.
        PreviewFlagsCase{false, false, false, false, 0, 0},
        PreviewFlagsCase{true, false, false, false, 0, OFN_FILEMUSTEXIST},
        PreviewFlagsCase{false, true, false, false, 0, OFN_ALLOWMULTISELECT},
        PreviewFlagsCase{false, false, true, false, 0, OFN_READONLY},
        PreviewFlagsCase{false, false, false, true, 0, OFN_HIDEREADONLY},
        PreviewFlagsCase{true, true, true, true, 0, 0x1205},
        // The overwrite question and a hidden box only from the caller's flags.
        PreviewFlagsCase{false, false, false, false, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                         OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY},
        PreviewFlagsCase{false, false, false, false, OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_NOCHANGEDIR,
                         OFN_NOCHANGEDIR}));

// --- Results -----------------------------------------------------------------------------------------

TEST_F(SaveFileDialogsTest, ConfirmedNameComesBackWithTitleFlagsIndexAndEntry)
{
    // The user types "frame" and confirms, so the default "bmp" is added and the full path lands
    // in sFileName.
    user.queue(RecordingSaveFileDialog::type("frame"));
    std::int32_t nFlags = 0;
    ASSERT_TRUE(showSave(true, nFlags));

    EXPECT_EQ(sFileName, inFolder("frame.bmp"));
    EXPECT_EQ(sFileTitle, "frame.bmp");
    EXPECT_EQ(nFlags, 0x6);
    EXPECT_EQ(nFilterIdx, 1);
    // sFilter is overwritten with the chosen type's entry, which is why the next test resets it
    // before each case.
    EXPECT_EQ(sFilter, "Bitmap files (*.bmp)\0*.bmp"s);
}

// The default "avi" is added only to a name without an extension. "clip.AVI" is not flagged as
// different, so the comparison ignores case. A name with quotes, a dash and accented letters comes
// back byte for byte.
TEST_F(SaveFileDialogsTest, ResultsFollowTheTypedNameAndTheChosenType)
{
    const struct {
        std::string typed;
        std::uint32_t filterIndex;
        std::string fileTitle;
        std::string filterEntry;
        bool extensionDifferent;
    } cases[] = {
        {"clip", 1, "clip.avi", "AVI files (*.avi)\0*.avi"s, false},
        {"clip.AVI", 1, "clip.AVI", "AVI files (*.avi)\0*.avi"s, false},
        {"clip.mkv", 2, "clip.mkv", "All files\0*.*"s, true},
        {"my clip \"take 2\" – été's.avi", 2, "my clip \"take 2\" – été's.avi", "All files\0*.*"s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The previous case replaced sFilter with one entry and nFilterIdx with its choice, so
        // both are restored.
        sFilter = "AVI files (*.avi)|*.avi|All files|*.*";
        nFilterIdx = 1;
        user.queue(RecordingSaveFileDialog::type(c.typed, c.filterIndex));
        std::int32_t nFlags = 0;
        bool readOnly = false;
        ASSERT_TRUE(showPreview(false, false, readOnly, false, nFlags));
        EXPECT_EQ(sFileName, inFolder(c.fileTitle));
        EXPECT_EQ(sFileTitle, c.fileTitle);
        EXPECT_EQ(nFilterIdx, static_cast<std::int32_t>(c.filterIndex));
        EXPECT_EQ(sFilter, c.filterEntry);
        EXPECT_EQ((nFlags & OFN_EXTENSIONDIFFERENT) != 0, c.extensionDifferent);
    }
}

// Cancel and failure both return false, but each still shows the dialog, hence four records.
TEST_F(SaveFileDialogsTest, CancelAndADialogThatCannotBeShownAnswerFalse)
{
    for (auto answer : {RecordingSaveFileDialog::cancel(), RecordingSaveFileDialog::fail()}) {
        user.queue(answer);
        std::int32_t nFlags = 0;
        EXPECT_FALSE(showSave(true, nFlags));
        user.queue(answer);
        bool readOnly = false;
        EXPECT_FALSE(showPreview(false, false, readOnly, false, nFlags));
    }
    EXPECT_EQ(user.shown().size(), 4u);
}

// The readOnly argument is only ever turned on: it ends true when passed true or when the box was
// ticked at close, while OFN_READONLY in nFlags follows the box alone.
TEST_F(SaveFileDialogsTest, ReadOnlyBoxOnlyEverTurnsTheResultOn)
{
    const struct {
        bool calledWith, tickedAtClose, result;
    } cases[] = {{false, false, false}, {false, true, true}, {true, true, true}, {true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.calledWith) + " " + std::to_string(c.tickedAtClose));
        user.queue(RecordingSaveFileDialog::type("clip", std::nullopt, c.tickedAtClose));
        std::int32_t nFlags = 0;
        bool readOnly = c.calledWith;
        ASSERT_TRUE(showPreview(false, false, readOnly, false, nFlags));
        EXPECT_EQ(user.last().setup.readOnlyTicked, c.calledWith);
        EXPECT_TRUE(user.last().setup.showReadOnlyBox);
        EXPECT_EQ(readOnly, c.result);
        // The returned flags tell the box's real state.
        EXPECT_EQ((nFlags & OFN_READONLY) != 0, c.tickedAtClose);
    }
}

// sFileName gets the text before the first NUL, which is the folder when several files are chosen
// and the whole path for one; the title is the first name.
TEST_F(SaveFileDialogsTest, MultiSelectGivesTheTextBeforeTheFirstNul)
{
    for (const auto& names :
         {std::vector<std::string>{"a.avi", "b c.avi"}, std::vector<std::string>{"one.avi"}}) {
        user.queue(RecordingSaveFileDialog::selectFiles(names));
        std::int32_t nFlags = 0;
        bool readOnly = false;
        ASSERT_TRUE(showPreview(true, true, readOnly, false, nFlags));
        EXPECT_EQ(nFlags & OFN_ALLOWMULTISELECT, OFN_ALLOWMULTISELECT);
        // Several files come back as the folder followed by the names; one file as its full path.
        EXPECT_EQ(sFileName, names.size() > 1 ? folderText() : inFolder(names[0]));
        EXPECT_EQ(sFileTitle, names[0]);
    }
}

// The replace question itself is the dialog's (QtSaveFileDialogTest asks the real one); what is
// checked here is that the flag turns it on, and that a declined question leaves the user in the
// dialog, whose next answer is the one returned.
TEST_F(SaveFileDialogsTest, OverwritePromptFlagTurnsTheDialogsReplaceQuestionOn)
{
    // The folder is created first so that the stream below can open a file in it.
    std::filesystem::create_directories(folder.path());
    {
        std::ofstream(folder.path() / "old.bmp") << "keep";
    }
    // First "no": the user stays in the dialog and picks another name.
    user.queue(RecordingSaveFileDialog::type("old"));
    user.queueOverwriteAnswer(false);
    user.queue(RecordingSaveFileDialog::type("new"));
    std::int32_t nFlags = 0;
    ASSERT_TRUE(showSave(true, nFlags));
    ASSERT_FALSE(user.shown().empty());
    EXPECT_TRUE(user.shown().back().setup.overwritePrompt);
    EXPECT_EQ(sFileName, inFolder("new.bmp"));
    ASSERT_EQ(user.overwriteQuestions().size(), 1u);
    // The question names the full path with the default extension already added.
    EXPECT_EQ(user.overwriteQuestions()[0], inFolder("old.bmp"));

    // Without the flag the preview dialog asks nothing.
    user.queue(RecordingSaveFileDialog::type("old.bmp"));
    bool readOnly = false;
    nFlags = 0;
    ASSERT_TRUE(showPreview(false, false, readOnly, false, nFlags));
    EXPECT_FALSE(user.shown().back().setup.overwritePrompt);
    EXPECT_EQ(sFileName, inFolder("old.bmp"));
    EXPECT_EQ(user.overwriteQuestions().size(), 1u);
}

}  // namespace
}  // namespace quintarn

// How a dialog window reads a record (SaveFileDialogSetup) and writes its answer back
// (SaveFileDialogChoice), the part shared by the Qt dialog and the test dialog.
#include "services/SaveFileDialogChoice.h"
#include "services/SaveFileDialogSetup.h"
#include "services/SaveFileDialogs.h"

#include <gtest/gtest.h>
#include <string>

namespace quintarn {
namespace {

using namespace std::string_literals;

// Builds a record through SaveFileDialogs::buildRecord with empty name and title, folder
// "/pictures", title "Save" and owner 9, which FlagsBecomeWhatTheWindowShows reads back. The
// unsigned index is cast to int32, so 0xFFFFFFFF reaches buildRecord as -1.
SaveFileDialogRecord recordFor(const std::string& filter, std::uint32_t filterIndex, std::uint32_t flags,
                               const std::string& defExt = "bmp")
{
    return SaveFileDialogs::buildRecord("", "", filter, static_cast<std::int32_t>(filterIndex), "/pictures",
                                        "Save", defExt, 9, flags);
}

// fromRecord pairs the converted filter fields in order, so the ":" in the third case makes
// "Video" one description, " AVI (*.avi)" its pattern and "*.avi" a description with an empty
// pattern.
TEST(SaveFileDialogSetup, ReadsTheFileTypesAsTheDialogPairsThem)
{
    const struct {
        std::string filter;
        std::vector<std::pair<std::string, std::string>> types;
    } cases[] = {
        {"Bitmap files (*.bmp)|*.bmp", {{"Bitmap files (*.bmp)", "*.bmp"}}},
        {"AVI files (*.avi)|*.avi|All files|*.*", {{"AVI files (*.avi)", "*.avi"}, {"All files", "*.*"}}},
        // A ":" splits the description; the pattern becomes a type of its own with no pattern.
        {"Video: AVI (*.avi)|*.avi", {{"Video", " AVI (*.avi)"}, {"*.avi", ""}}},
        // An empty description ends the list, as it does for the Windows dialog.
        {"|*.bmp|Bitmaps|*.bmp", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const auto setup = SaveFileDialogSetup::fromRecord(recordFor(c.filter, 1, 0));
        ASSERT_EQ(setup.filters.size(), c.types.size());
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            EXPECT_EQ(setup.filters[i].description, c.types[i].first);
            EXPECT_EQ(setup.filters[i].pattern, c.types[i].second);
        }
        // Every record here asks for type 1, which is kept when any type exists; with no types the
        // selection is 0.
        EXPECT_EQ(setup.selectedFilter, c.types.empty() ? 0 : 1);
    }
}

// With two types, 1 and 2 are kept; 0, 3 and 0xFFFFFFFF (which reaches the record as -1) all fall
// back to type 1.
TEST(SaveFileDialogSetup, FilterIndexThatNamesNoTypeShowsTheFirst)
{
    const std::string filter = "A|*.a|B|*.b";
    for (const auto& [given, shown] : {std::pair{0u, 1}, {1u, 1}, {2u, 2}, {3u, 1}, {0xFFFFFFFFu, 1}}) {
        EXPECT_EQ(SaveFileDialogSetup::fromRecord(recordFor(filter, given, 0)).selectedFilter, shown)
            << given;
    }
}

// OFN_HIDEREADONLY hides the read-only box, and the box shows and starts ticked only when
// OFN_READONLY is set; each other flag maps to one setting.
TEST(SaveFileDialogSetup, FlagsBecomeWhatTheWindowShows)
{
    const auto plain =
        SaveFileDialogSetup::fromRecord(recordFor("A|*.a", 1, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY));
    EXPECT_TRUE(plain.overwritePrompt);
    EXPECT_FALSE(plain.showReadOnlyBox);
    EXPECT_FALSE(plain.multiSelect);
    EXPECT_FALSE(plain.fileMustExist);
    EXPECT_EQ(plain.owner, 9);
    EXPECT_EQ(plain.title, "Save");
    EXPECT_EQ(plain.initialFolder, "/pictures");

    const auto all = SaveFileDialogSetup::fromRecord(
        recordFor("A|*.a", 1, OFN_READONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST));
    EXPECT_FALSE(all.overwritePrompt);
    EXPECT_TRUE(all.showReadOnlyBox);
    EXPECT_TRUE(all.readOnlyTicked);
    EXPECT_TRUE(all.multiSelect);
    EXPECT_TRUE(all.fileMustExist);
}

// A default extension is added only when the last path part has none; the check ignores dots in
// folders and accepts any extension, whatever its case. A leading dot in the default is not
// doubled, an empty default adds nothing, and a path ending in "/" names no file and is left as
// typed.
TEST(SaveFileDialogSetup, DefaultExtensionOnlyForNamesWithoutOne)
{
    const struct {
        std::string defExt, typed, taken;
    } cases[] = {
        {"bmp", "/p/frame", "/p/frame.bmp"},
        {"bmp", "/p/frame.png", "/p/frame.png"},
        {"bmp", "/p/frame.BMP", "/p/frame.BMP"},
        {"bmp", "/p.d/frame", "/p.d/frame.bmp"},  // a dot in the folder is not an extension
        {".bmp", "/p/frame", "/p/frame.bmp"},
        {"", "/p/frame", "/p/frame"},
        {"bmp", "/p/", "/p/"},
        {"bmp", "/p/my \"best\" frame", "/p/my \"best\" frame.bmp"},
    };
    for (const auto& c : cases) {
        // Only defaultExtension is copied onto a default setup, so the result depends on that
        // field alone.
        SaveFileDialogSetup setup;
        setup.defaultExtension =
            SaveFileDialogSetup::fromRecord(recordFor("A|*.a", 1, 0, c.defExt)).defaultExtension;
        EXPECT_EQ(setup.withDefaultExtension(c.typed), c.taken) << c.defExt << " " << c.typed;
    }
}

// applyTo pads the path with NULs to 1024 bytes and the title to 512. nFileOffset is the byte
// where the name starts and nFileExtension the byte after the last dot. For "/pictures/frame.bmp",
// "/pictures/" is 10 bytes and the dot is at 15, giving 10 and 16. With no dot the extension
// offset is the path length (15 for "/pictures/frame"), and a trailing dot gives 0.
TEST(SaveFileDialogChoice, WritesPathTitleAndOffsetsLikeTheWindowsDialog)
{
    const struct {
        std::string path;
        std::uint16_t fileOffset, fileExtension;
        std::string title;
    } cases[] = {
        {"/pictures/frame.bmp", 10, 16, "frame.bmp"},
        {"/pictures/frame", 10, 15, "frame"},  // no extension: the closing NUL
        {"/pictures/frame.", 10, 0, "frame."},
        {"/frame.bmp", 1, 7, "frame.bmp"},
        {"/my pictures/été \"1\".bmp", 13, 23, "été \"1\".bmp"},  // offsets count bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto record = recordFor("A|*.a", 1, OFN_HIDEREADONLY);
        // The choice holds the chosen paths, the chosen type's index and whether the read-only box
        // was ticked.
        SaveFileDialogChoice choice{{c.path}, 1, false};
        ASSERT_TRUE(choice.applyTo(record));
        EXPECT_EQ(record.lpstrFile, c.path + std::string(1024 - c.path.size(), '\0'));
        EXPECT_EQ(record.lpstrFileTitle, c.title + std::string(512 - c.title.size(), '\0'));
        EXPECT_EQ(record.nFileOffset, c.fileOffset);
        EXPECT_EQ(record.nFileExtension, c.fileExtension);
    }
}

// Several paths come back as their common folder, then each name, each ended by a NUL, then one
// more NUL. nFileOffset 3 points just past "/v" and its NUL, and the title holds the first name.
TEST(SaveFileDialogChoice, SeveralFilesComeAsFolderThenNames)
{
    auto record = recordFor("A|*.a", 1, OFN_ALLOWMULTISELECT);
    SaveFileDialogChoice choice{{"/v/a.avi", "/v/b c.avi"}, 1, false};
    ASSERT_TRUE(choice.applyTo(record));
    const std::string expected = "/v\0a.avi\0b c.avi\0\0"s;
    EXPECT_EQ(record.lpstrFile, expected + std::string(1024 - expected.size(), '\0'));
    EXPECT_EQ(record.nFileOffset, 3u);
    EXPECT_EQ(record.lpstrFileTitle.substr(0, 6), "a.avi\0"s);
}

TEST(SaveFileDialogChoice, PathThatDoesNotFitLeavesTheRecordAlone)
{
    // The folder is 1002 characters, so a 21-character name makes 1023 and leaves the last byte of
    // 1024 for the NUL; 22 characters leave none.
    const std::string folder = "/" + std::string(1000, 'f') + "/";
    for (const auto& [nameChars, fits] : {std::pair{21u, true}, {22u, false}}) {
        const std::string path = folder + std::string(nameChars, 'n');
        auto record = recordFor("A|*.a", 1, 0);
        const auto before = record.lpstrFile;
        SaveFileDialogChoice choice{{path}, 1, false};
        EXPECT_EQ(path.size() == 1023, fits);
        EXPECT_EQ(choice.fitsIn(record), fits) << path.size();
        EXPECT_EQ(choice.applyTo(record), fits);
        EXPECT_EQ(record.lpstrFile.size(), 1024u);
        if (!fits) {
            // A choice that does not fit writes nothing, so the suggested name stays as it was.
            EXPECT_EQ(record.lpstrFile, before);
        }
    }
    auto record = recordFor("A|*.a", 1, 0);
    // A choice with no paths is refused as well.
    EXPECT_FALSE(SaveFileDialogChoice{}.applyTo(record)) << "no path at all";
}

// OFN_READONLY comes out set exactly when the box was ticked, whatever came in.
// OFN_EXTENSIONDIFFERENT is set when the path's extension is not the default "bmp", a missing
// extension included, and cleared when it matches. Other flags pass through, and nFilterIndex
// takes the choice's index.
TEST(SaveFileDialogChoice, FlagsTellTheReadOnlyBoxAndAnUnexpectedExtension)
{
    const struct {
        std::uint32_t flagsIn;
        bool ticked;
        std::string path;
        std::uint32_t flagsOut;
    } cases[] = {
        {OFN_READONLY, false, "/p/a.bmp", 0},
        {0, true, "/p/a.bmp", OFN_READONLY},
        {OFN_OVERWRITEPROMPT, false, "/p/a.png", OFN_OVERWRITEPROMPT | OFN_EXTENSIONDIFFERENT},
        {OFN_EXTENSIONDIFFERENT, false, "/p/a.bmp", 0},
        {0, false, "/p/a", OFN_EXTENSIONDIFFERENT},
    };
    for (const auto& c : cases) {
        auto record = recordFor("A|*.a|B|*.b", 1, c.flagsIn);
        ASSERT_TRUE((SaveFileDialogChoice{{c.path}, 2, c.ticked}.applyTo(record)));
        EXPECT_EQ(record.Flags, c.flagsOut) << c.path;
        EXPECT_EQ(record.nFilterIndex, 2u);
    }
}

}  // namespace
}  // namespace quintarn

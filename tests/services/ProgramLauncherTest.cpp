/*
 * Tests a launcher that turns a shell-execute style request (verb, file, parameters, working
 * folder, show command) into calls on a ShellPort, recorded here by RecordingShell. Parameter
 * strings are split into argument vectors by the Windows command-line quoting rules, with no shell
 * meaning given to any character. A table then pins which verbs are accepted, how the file kind
 * from kindOf picks between starting a program and opening a document, and when a failed start
 * falls back to opening. The chooser for a file with no associated program may only be offered
 * through the background call. RunShellExecute must let no exception from the port reach its
 * caller.
 */
#include "services/ProgramLauncher.h"

#include "support/RecordingShell.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace quintarn {
namespace {

using testing::RecordingShell;
using StartedProgram = RecordingShell::StartedProgram;

// The space in the path shows that the file stays one argument and is never split.
const std::string kCompanion = "/opt/Quintarn 250/Reelkiln";

// --- Splitting parameters ----------------------------------------------------------------------------

struct SplitCase {
    std::string commandLine;
    std::vector<std::string> arguments;
};

// Lets gtest name a failing case by its quoted command line instead of dumping the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << ::testing::PrintToString(c.commandLine);
}

class ParameterSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ParameterSplitting, FollowsTheWindowsCommandLineRules)
{
    EXPECT_EQ(ProgramLauncher::splitParameters(GetParam().commandLine), GetParam().arguments);
}

// Traces: in a"b c"d the quotes open and close mid-word, so the space is kept and one argument ab
// cd results. A backslash before a quote makes it literal. Two backslashes before a quote give one
// backslash and the quote still closes, and three give one backslash and a literal quote.
// Backslashes not before a quote stay as they are. A doubled quote inside quotes gives a literal
// quote, and an unclosed quote runs to the end.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParameterSplitting,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"   \t ", {}}, SplitCase{"one two", {"one", "two"}},
                      SplitCase{"  spaced \t out  ", {"spaced", "out"}},
                      SplitCase{"\"with space\" plain", {"with space", "plain"}}, SplitCase{"\"\"", {""}},
                      SplitCase{"a\"b c\"d", {"ab cd"}}, SplitCase{R"(a\"b)", {"a\"b"}},
                      SplitCase{R"("a\\" b)", {"a\\", "b"}},
                      SplitCase{R"(C:\path\file)", {R"(C:\path\file)"}}, SplitCase{R"(a\\\"b)", {R"(a\"b)"}},
                      SplitCase{R"("say ""hi""")", {"say \"hi\""}},
                      SplitCase{"'single quotes' stay", {"'single", "quotes'", "stay"}},
                      SplitCase{"\"open quote runs to the end", {"open quote runs to the end"}},
                      // Shell syntax means nothing here.
                      SplitCase{"$(touch x) `id` ; rm -rf ~ | cat > y",
                                {"$(touch", "x)", "`id`", ";", "rm", "-rf", "~", "|", "cat", ">", "y"}}));

// --- What a request becomes on this desktop ----------------------------------------------------------

TEST(ProgramLauncher, TurnsEachRequestIntoWhatTheDesktopDoes)
{
    // Per case: the kind RecordingShell reports for the file, the error startProgram returns, the
    // expected result, and exactly which programs (argument vector and working folder) were
    // started and which documents were opened.
    const struct {
        std::string what;
        ShellRequest request;
        ShellFileKind kind;
        std::error_code startError;
        ShellOpenResult expected;
        std::vector<StartedProgram> started;
        std::vector<std::string> opened;
    } cases[] = {
        {"the companion, as the end of a run starts it",
         {"Open", kCompanion, "", "", 1},
         ShellFileKind::Program,
         {},
         ShellOpenResult::Started,
         {{{kCompanion}, ""}},
         {}},
        {"parameters split, working folder kept, show command ignored",
         {"open", "/a/b c", "-x \"y z\"", "/tmp/w d", 3},
         ShellFileKind::Program,
         {},
         ShellOpenResult::Started,
         {{{"/a/b c", "-x", "y z"}, "/tmp/w d"}},
         {}},
        {"the empty verb means open",
         {"", kCompanion, "", "", 1},
         ShellFileKind::Program,
         {},
         ShellOpenResult::Started,
         {{{kCompanion}, ""}},
         {}},
        {"the verb in any letter case",
         {"OPEN", kCompanion, "", "", 1},
         ShellFileKind::Program,
         {},
         ShellOpenResult::Started,
         {{{kCompanion}, ""}},
         {}},
        {"another verb",
         {"print", kCompanion, "", "", 1},
         ShellFileKind::Program,
         {},
         ShellOpenResult::Failed,
         {},
         {}},
        {"another verb",
         {"runas", kCompanion, "", "", 1},
         ShellFileKind::Program,
         {},
         ShellOpenResult::Failed,
         {},
         {}},
        {"no such file",
         {"Open", kCompanion, "", "", 1},
         ShellFileKind::Missing,
         {},
         ShellOpenResult::Failed,
         {},
         {}},
        {"a document, parameters and folder not applied",
         {"Open", "/a/notes.txt", "-x", "/tmp", 1},
         ShellFileKind::Document,
         {},
         ShellOpenResult::Started,
         {},
         {"/a/notes.txt"}},
        {"marked as a program but none: opened as a document",
         {"Open", "/media/stick/photo.jpg", "", "", 1},
         ShellFileKind::Program,
         std::make_error_code(std::errc::executable_format_error),
         ShellOpenResult::Started,
         {{{"/media/stick/photo.jpg"}, ""}},
         {"/media/stick/photo.jpg"}},
        {"a program that cannot start",
         {"Open", kCompanion, "", "/gone", 1},
         ShellFileKind::Program,
         std::error_code(ENOENT, std::system_category()),
         ShellOpenResult::Failed,
         {{{kCompanion}, "/gone"}},
         {}},
    };
    // A fresh shell for each case, so the records of one case never carry over into the next.
    for (const auto& c : cases) {
        RecordingShell shell;
        shell.setKind(c.request.file, c.kind);
        shell.setStartProgramError(c.startError);
        ProgramLauncher launcher(shell);
        // In the executable-format case the start is tried and recorded, then the file is opened
        // as a document and the result is Started. In the ENOENT case the start is tried once,
        // nothing is opened and the result is Failed.
        EXPECT_EQ(launcher.open(c.request), c.expected) << c.what;
        EXPECT_EQ(shell.startedPrograms(), c.started) << c.what;
        EXPECT_EQ(shell.openedDocuments(), c.opened) << c.what;
        // No case in this table leads to either kind of chooser offer.
        EXPECT_TRUE(shell.openWithOffers().empty()) << c.what;
        EXPECT_TRUE(shell.backgroundOpenWithOffers().empty()) << c.what;
    }
}

TEST(ProgramLauncher, OffersTheChooserInTheBackgroundOnlyWhenNoProgramIsAssociated)
{
    const struct {
        ShellOpenResult result;
        bool offered;
    } cases[] = {
        {ShellOpenResult::Started, false},
        {ShellOpenResult::Failed, false},
        {ShellOpenResult::NoAssociation, true},
    };
    const std::string document = "/opt/Quintarn 250/Videos/run 1.mp4";
    for (const auto& c : cases) {
        RecordingShell shell;
        shell.setKind(document, ShellFileKind::Document);
        // The result the document opening reports; only NoAssociation must lead to the background
        // offer.
        shell.setOpenDocumentResult(c.result);
        ProgramLauncher launcher(shell);
        // RunShellExecute takes the request's fields as separate arguments rather than as a
        // ShellRequest.
        EXPECT_NO_THROW(launcher.RunShellExecute("Open", document, "", "", 1));
        EXPECT_EQ(shell.openedDocuments().size(), 1u);
        // Never the offer that waits for the desktop: the caller is the window's thread.
        EXPECT_TRUE(shell.openWithOffers().empty());
        if (c.offered) {
            // The very same file, spaces and all.
            EXPECT_EQ(shell.backgroundOpenWithOffers(), std::vector<std::string>{document});
        } else {
            EXPECT_TRUE(shell.backgroundOpenWithOffers().empty());
        }
    }
}

// A desktop whose calls throw, as a broken one might.
class ThrowingShell final : public ShellPort {
public:
    // With inOpen true, kindOf throws before anything is started. With it false, kindOf says
    // Document, openDocument reports NoAssociation, and the offer that follows throws bad_alloc,
    // so both an early and a late failure are covered.
    explicit ThrowingShell(bool inOpen) : inOpen_(inOpen) {}
    ShellFileKind kindOf(const std::string&) override
    {
        if (inOpen_) {
            throw std::runtime_error("desktop gone");
        }
        return ShellFileKind::Document;
    }
    std::error_code startProgram(const std::vector<std::string>&, const std::string&) override { return {}; }
    DocumentOpening openDocument(const std::string&, WhenNotOpened) override
    {
        // NoAssociation leads the launcher on to an offer, which throws in both forms.
        return {ShellOpenResult::NoAssociation, "no program"};
    }
    bool offerOpenWith(const std::string&) override { throw std::bad_alloc(); }
    void offerOpenWithInBackground(const std::string&) override { throw std::bad_alloc(); }

private:
    bool inOpen_;
};

TEST(ProgramLauncher, NothingEscapesToTheCaller)
{
    // Both throwing paths must be contained inside RunShellExecute.
    for (bool inOpen : {true, false}) {
        ThrowingShell shell(inOpen);
        ProgramLauncher launcher(shell);
        EXPECT_NO_THROW(launcher.RunShellExecute("Open", kCompanion, "", "", 1));
    }
}

}  // namespace
}  // namespace quintarn

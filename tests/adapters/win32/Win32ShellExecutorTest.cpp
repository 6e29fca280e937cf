#include "adapters/win32/Win32ShellExecutor.h"

#include "base/PathText.h"
#include "support/TemporaryFolder.h"
#include "support/win32/ProcessProbe.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace quintarn::testing {
namespace {

using namespace std::chrono_literals;

// The real ShellExecuteW, starting copies of the probe program, which report how they were
// started. The Open With dialog is shell32's OpenAs_RunDLL, which Wine does not show; a probe
// named as the Open With program stands in for rundll32 and reports the command line it got.
class Win32ShellExecutorTest : public ::testing::Test {
protected:
    Win32ShellExecutorTest()
    {
        std::filesystem::create_directories(programFolder);
        std::filesystem::copy_file(ProcessProbe::program(), companion);
        std::filesystem::copy_file(ProcessProbe::program(), openWithStandIn);
        ProcessProbe::reportInto(report);
    }

    std::optional<ProcessProbeReport> reportOfTheStartedProgram()
    {
        return ProcessProbe::waitForReport(report, 30s);
    }

    TemporaryFolder temporary;
    // As the end of a run finds the companion: in a program folder named beyond ASCII, with spaces.
    const std::filesystem::path programFolder = temporary.path() / pathFromUtf8("Quintarn 250 – Café 時間");
    const std::filesystem::path companion = programFolder / L"Reelkiln.exe";
    const std::filesystem::path openWithStandIn = temporary.path() / L"open-with.exe";
    const std::filesystem::path report = temporary.path() / L"report.txt";
    Win32ShellExecutor shell{openWithStandIn};
};

TEST_F(Win32ShellExecutorTest, StartsTheCompanionAsTheEndOfARunAsksForIt)
{
    const StartedProcessCount started;
    shell.RunShellExecute("Open", utf8FromPath(companion), "", "", 1);

    const auto probe = reportOfTheStartedProgram();
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(probe->programFolder, utf8FromPath(programFolder));
    ASSERT_FALSE(probe->arguments.empty());
    EXPECT_EQ(probe->arguments.size(), 1u) << probe->commandLine;  // no parameters
    EXPECT_EQ(probe->showWindow, 1);
    // No working folder given: the caller's.
    EXPECT_EQ(pathFromUtf8(probe->workingFolder), std::filesystem::current_path());
    EXPECT_EQ(started.startedSince(), 1u);
}

TEST_F(Win32ShellExecutorTest, ParametersFolderAndShowCommandReachTheProgramUnchanged)
{
    const std::filesystem::path workingFolder = temporary.path() / pathFromUtf8("Arbeit – été");
    std::filesystem::create_directories(workingFolder);
    // A Windows command line, split by the program's runtime, never by a shell.
    shell.RunShellExecute("Open", utf8FromPath(companion), R"(plain "with space" quote\"inside Café & | > x)",
                          utf8FromPath(workingFolder), 7 /* SW_SHOWMINNOACTIVE */);

    const auto probe = reportOfTheStartedProgram();
    ASSERT_TRUE(probe.has_value());
    ASSERT_FALSE(probe->arguments.empty());
    const std::vector<std::string> parameters(probe->arguments.begin() + 1, probe->arguments.end());
    EXPECT_EQ(parameters,
              (std::vector<std::string>{"plain", "with space", "quote\"inside", "Café", "&", "|", ">", "x"}));
    EXPECT_EQ(pathFromUtf8(probe->workingFolder), workingFolder);
    EXPECT_EQ(probe->showWindow, 7);
}

TEST_F(Win32ShellExecutorTest, AConsoleProgramItStartsHasNoConsoleWindow)
{
    // Reelkiln.exe is a console program (for scripts): started at the end of a run it shows its
    // own window, and no console window beside it. The shell itself would open one.
    const std::filesystem::path consoleCompanion = programFolder / L"console" / L"Reelkiln.exe";
    std::filesystem::create_directories(consoleCompanion.parent_path());
    std::filesystem::copy_file(ProcessProbe::consoleProgram(), consoleCompanion);
    const struct {
        const char* verb;
        std::filesystem::path file;
    } cases[] = {
        {"Open", consoleCompanion},
        {"", consoleCompanion},
        {"open", consoleCompanion.parent_path() / L"REELKILN.EXE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("verb \"") + c.verb + "\", " + utf8FromPath(c.file.filename()));
        std::filesystem::remove(report);
        shell.RunShellExecute(c.verb, utf8FromPath(c.file), "", "", 1);

        const auto probe = reportOfTheStartedProgram();
        ASSERT_TRUE(probe.has_value());
        EXPECT_EQ(pathFromUtf8(probe->programFolder), consoleCompanion.parent_path());
        EXPECT_FALSE(probe->consoleWindow);
        EXPECT_EQ(probe->showWindow, 1);
    }
}

TEST_F(Win32ShellExecutorTest, FileWithNoProgramForItsTypeIsOfferedToOpenWith)
{
    const std::filesystem::path document = programFolder / pathFromUtf8("Time Lapse – été.quintarn-frames");
    std::ofstream(document) << "frames";
    const StartedProcessCount started;
    shell.RunShellExecute("Open", utf8FromPath(document), "", "", 1);

    const auto probe = reportOfTheStartedProgram();
    ASSERT_TRUE(probe.has_value());
    // rundll32's command line: OpenAs_RunDLL takes the rest as it stands, spaces and all.
    EXPECT_EQ(probe->commandLine, "\"" + utf8FromPath(openWithStandIn) + "\" shell32.dll,OpenAs_RunDLL " +
                                      utf8FromPath(document));
    EXPECT_EQ(probe->showWindow, 1);
    EXPECT_EQ(started.startedSince(), 1u);
}

TEST_F(Win32ShellExecutorTest, FailuresStartNothingAndReportNothing)
{
    const struct {
        const char* what;
        std::string verb;
        std::string file;
        std::string directory;
    } cases[] = {
        {"missing file", "Open", utf8FromPath(programFolder / L"missing.exe"), ""},
        {"missing folder", "Open", utf8FromPath(temporary.path() / L"gone" / L"Reelkiln.exe"), ""},
        {"file name not UTF-8", "Open", utf8FromPath(programFolder) + "\\Reelkiln\xE9.exe", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StartedProcessCount started;
        EXPECT_NO_THROW(shell.RunShellExecute(c.verb, c.file, "", c.directory, 1));
        EXPECT_EQ(started.startedSince(), 0u);
    }
}

// --- Documents opened as Reelkiln opens its video ------------------------------------------------------

// A kind of file of the test's own (".quintarnopened"), registered in the classes root (Wine
// reads no per-user classes): its "open" copies the file it is given to a record, so the test sees
// which file the shell opened. Unregistered when the test that registered it ends; the tests of a
// run share one Wine prefix, so no other test may register it.
class Win32DocumentOpenerTest : public Win32ShellExecutorTest {
protected:
    static constexpr const wchar_t* kExtensionKey = L".quintarnopened";
    static constexpr const wchar_t* kKindKey = L"Quintarn.OpenedDocument";

    ~Win32DocumentOpenerTest() override
    {
        if (registered_) {
            ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kExtensionKey);
            ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kKindKey);
        }
    }

    void registerKind()
    {
        registered_ = true;
        const std::wstring command = L"cmd.exe /c copy /y \"%1\" \"" + record.native() + L"\"";
        setDefault(kExtensionKey, kKindKey);
        setDefault(std::wstring(kKindKey) + L"\\shell\\open\\command", command);
    }

    static void setDefault(const std::wstring& key, const std::wstring& value)
    {
        const LSTATUS status =
            ::RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        ASSERT_EQ(status, ERROR_SUCCESS);
    }

    // The record's text once the opened program has written it (it runs on its own).
    std::string recordText() const
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        std::this_thread::sleep_for(100ms);  // the copy may still be writing
        std::ifstream file(record);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    const std::filesystem::path record = temporary.path() / L"record.txt";

private:
    bool registered_ = false;
};

TEST_F(Win32DocumentOpenerTest, OpensTheFileWithTheProgramOfItsKind)
{
    registerKind();
    // A space in the name: it reaches the program as one argument.
    const auto document = temporary.path() / L"the video.quintarnopened";
    std::ofstream(document) << "contents of the video";

    const DocumentOpening opening =
        shell.openDocument(utf8FromPath(document), [](const std::string& why) { ADD_FAILURE() << why; });
    EXPECT_EQ(opening.result, ShellOpenResult::Started);
    EXPECT_EQ(opening.why, "");
    EXPECT_EQ(recordText(), "contents of the video");
}

TEST_F(Win32DocumentOpenerTest, SaysWhyItCannotOpenAndOffersNoOpenWith)
{
    const auto unknownKind = temporary.path() / L"video.quintarnunknown";
    std::ofstream(unknownKind) << "x";
    const StartedProcessCount started;
    const DocumentOpening noProgram = shell.openDocument(utf8FromPath(unknownKind), {});
    EXPECT_EQ(noProgram.result, ShellOpenResult::NoAssociation);
    EXPECT_EQ(noProgram.why, "Windows has no program for this kind of file");
    // The caller says what went wrong: no Open With dialog comes up instead.
    EXPECT_EQ(started.startedSince(), 0u);

    const DocumentOpening missing =
        shell.openDocument(utf8FromPath(temporary.path() / L"missing.quintarnopened"), {});
    EXPECT_EQ(missing.result, ShellOpenResult::Failed);
    EXPECT_TRUE(missing.why.starts_with("Windows cannot open it: ")) << missing.why;
    EXPECT_GT(missing.why.size(), std::string("Windows cannot open it: ").size()) << missing.why;
}

}  // namespace
}  // namespace quintarn::testing

#include "base/ProgramFolder.h"

#include "base/PathText.h"
#include "support/TemporaryFolder.h"
#include "support/win32/ProcessProbe.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace quintarn::testing {
namespace {

// The probe program, copied into a folder, reports the folder programFolderOfThisProcess() gives
// it there. (A program path past MAX_PATH, where the function grows its buffer, cannot be started
// at all without long-path support, which Wine's CreateProcess lacks.)
TEST(ProgramFolder, IsTheFolderThatHoldsTheRunningProgram)
{
    TemporaryFolder temporary;
    // A folder name that brings the program's path to 255 of the 260 UTF-16 units of MAX_PATH
    // (and stays within the 255 bytes a Linux file name may take, where Wine keeps it).
    const std::size_t programPathUnits =
        temporary.path().native().size() + std::wstring_view(L"\\Quintarn.exe").size();
    const std::wstring longName =
        std::wstring(40, L'\u00e9') + std::wstring(255 - programPathUnits - 1 - 40, L'a');
    const std::filesystem::path nearMaxPath = temporary.path() / longName;
    const struct {
        const char* what;
        std::filesystem::path folder;
    } cases[] = {
        {"spaces and letters beyond ASCII", temporary.path() / pathFromUtf8("Quintarn 250 – Café 時間")},
        {"close to MAX_PATH", nearMaxPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(c.folder);
        const auto program = c.folder / L"Quintarn.exe";
        std::filesystem::copy_file(ProcessProbe::program(), program);
        const auto report = temporary.path() / L"report.txt";
        std::filesystem::remove(report);
        ProcessProbe::reportInto(report);

        ProcessProbe::runToEnd(program);

        const auto found = ProcessProbe::waitForReport(report, std::chrono::seconds(0));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->programFolder, utf8FromPath(c.folder));
    }
}

}  // namespace
}  // namespace quintarn::testing

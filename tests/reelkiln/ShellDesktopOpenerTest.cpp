#include "reelkiln/ShellDesktopOpener.h"

#include "support/TemporaryFolder.h"

// windows.h first: objbase.h (COM) builds on its types.
// clang-format off
#include <windows.h>
#include <objbase.h>
// clang-format on

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace quintarn::reelkiln {
namespace {

using namespace std::chrono_literals;

// A kind of file of the test's own (".quintarntest"), registered in the classes root (Wine reads
// no per-user classes): its "open" copies the file it is given to a record, so the test sees
// which file the shell opened. Unregistered when the test ends.
class ShellDesktopOpenerTest : public ::testing::Test {
protected:
    static constexpr const wchar_t* kExtensionKey = L".quintarntest";
    static constexpr const wchar_t* kKindKey = L"Quintarn.TestDocument";

    ShellDesktopOpenerTest() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE); }
    ~ShellDesktopOpenerTest() override
    {
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kExtensionKey);
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kKindKey);
        ::CoUninitialize();
    }

    void registerKind()
    {
        const std::wstring command = L"cmd.exe /c copy /y \"%1\" \"" + record.native() + L"\"";
        setDefault(kExtensionKey, L"Quintarn.TestDocument");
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

    quintarn::testing::TemporaryFolder folder;
    const std::filesystem::path record = folder.path() / "record.txt";
    ShellDesktopOpener opener;
};

TEST_F(ShellDesktopOpenerTest, OpensTheFileWithTheProgramOfItsKind)
{
    registerKind();
    // A space in the name: it reaches the program as one argument.
    const auto document = folder.path() / L"the video.quintarntest";
    std::ofstream(document) << "contents of the video";

    EXPECT_EQ(opener.open(document, [](const std::string& why) { ADD_FAILURE() << why; }), "");
    EXPECT_EQ(recordText(), "contents of the video");
}

TEST_F(ShellDesktopOpenerTest, SaysWhyItCannotOpen)
{
    const auto unknownKind = folder.path() / L"video.quintarnunknown";
    std::ofstream(unknownKind) << "x";
    EXPECT_EQ(opener.open(unknownKind, {}), "Windows has no program for this kind of file");

    const std::string missing = opener.open(folder.path() / L"missing.quintarntest", {});
    EXPECT_TRUE(missing.starts_with("Windows cannot open it: ")) << missing;
    EXPECT_GT(missing.size(), std::string("Windows cannot open it: ").size()) << missing;
}

}  // namespace
}  // namespace quintarn::reelkiln

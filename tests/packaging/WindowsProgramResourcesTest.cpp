// quintarn.exe and Reelkiln.exe as Explorer and the loader see them: the icon, the version
// information from the project's version and the application manifest with the settings chosen
// for each (cmake/QuintarnWindowsProgram.cmake), read through the system's own resource calls.
#include "base/PathText.h"
#include "base/ProgramFolder.h"
#include "base/win32/Utf16Text.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace quintarn {
namespace {

// Lets unique_ptr release the loaded module with FreeLibrary when the fixture is destroyed.
struct ModuleFreer {
    void operator()(HMODULE module) const { ::FreeLibrary(module); }
};
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

// One program under test, with the exact DPI element its manifest must contain.
struct ProgramCase {
    const char* fileName;
    const char* dpiSetting;  // the manifest's DPI awareness, as written there
};

// GoogleTest uses this to name the parameter in failure messages, showing the file name instead of
// raw bytes.
void PrintTo(const ProgramCase& program, std::ostream* out)
{
    *out << program.fileName;
}

// The program folder beside the tests' folder: build-windows/bin beside build-windows/tests.
std::filesystem::path programPath(const char* fileName)
{
    std::error_code error;
    return programFolderOfThisProcess(error).parent_path() / L"bin" / pathFromUtf8(fileName);
}

class WindowsProgramResources : public ::testing::TestWithParam<ProgramCase> {
protected:
    void SetUp() override
    {
        path = programPath(GetParam().fileName);
        // Loads the file only as data and as an image resource, without running it or resolving
        // its imports; that is enough for the resource calls below.
        module.reset(::LoadLibraryExW(path.c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        // An assertion in SetUp stops the test, and GetLastError gives the loader's reason.
        ASSERT_TRUE(module) << utf8FromPath(path) << " cannot be read: " << ::GetLastError();
    }

    // Gives the raw bytes of a resource, or an empty string when it is absent, so callers treat
    // empty as missing.
    std::string resourceText(const wchar_t* name, const wchar_t* type) const
    {
        const HRSRC found = ::FindResourceW(module.get(), name, type);
        if (found == nullptr) {
            return {};
        }
        const HGLOBAL loaded = ::LoadResource(module.get(), found);
        const auto* bytes = static_cast<const char*>(::LockResource(loaded));
        // Resource data carries no terminator, so its exact length comes from SizeofResource.
        return bytes ? std::string(bytes, ::SizeofResource(module.get(), found)) : std::string();
    }

    std::filesystem::path path;
    UniqueModule module;
};

// EnumResourceNamesW callback: names carries the vector's address, and returning TRUE continues
// the enumeration.
BOOL CALLBACK collectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names)
{
    auto& collected = *reinterpret_cast<std::vector<std::wstring>*>(names);
    // Integer ids become "#" and the number, so id 1 becomes "#1", and all names compare as text.
    collected.push_back(IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(name))
                                             : std::wstring(name));
    return TRUE;
}

TEST_P(WindowsProgramResources, TheFirstIconIsTheProgramsOwn)
{
    std::vector<std::wstring> icons;
    ::EnumResourceNamesW(module.get(), RT_GROUP_ICON, collectName, reinterpret_cast<LONG_PTR>(&icons));
    ASSERT_FALSE(icons.empty()) << "no icon: Explorer shows Windows' default";
    // Takes the first enumerated group icon as the one Explorer shows.
    EXPECT_EQ(icons.front(), L"QUINTARN_ICO") << "Explorer shows an executable's first icon";
}

TEST_P(WindowsProgramResources, ItsVersionIsTheProjectsVersion)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version information";
    std::vector<unsigned char> information(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, information.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The root block "\" yields the fixed-size VS_FIXEDFILEINFO.
    ASSERT_TRUE(::VerQueryValueW(information.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    // The major version goes in the high 16 bits and the minor in the low 16 bits.
    EXPECT_EQ(fixed->dwFileVersionMS,
              static_cast<DWORD>((QUINTARN_VERSION_MAJOR << 16) | QUINTARN_VERSION_MINOR));
    // The patch goes in the high half and the low half stays zero.
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(QUINTARN_VERSION_PATCH << 16));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);

    for (const wchar_t* key :
         {L"\\StringFileInfo\\040904B0\\FileVersion", L"\\StringFileInfo\\040904B0\\ProductVersion"}) {
        wchar_t* text = nullptr;
        UINT length = 0;
        ASSERT_TRUE(::VerQueryValueW(information.data(), key, reinterpret_cast<void**>(&text), &length));
        EXPECT_EQ(std::wstring(text), utf16FromUtf8(QUINTARN_VERSION));
    }
    wchar_t* original = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(information.data(), L"\\StringFileInfo\\040904B0\\OriginalFilename",
                                 reinterpret_cast<void**>(&original), &length));
    EXPECT_EQ(std::wstring(original), utf16FromUtf8(GetParam().fileName));
}

TEST_P(WindowsProgramResources, ItsManifestAsksForWhatTheProgramHandles)
{
    // Resource id 1 is the manifest the loader applies to an executable's process.
    const std::string manifest = resourceText(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty()) << "no application manifest";
    const std::string expected[] = {
        "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>",
        GetParam().dpiSetting,
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // Windows 10 and 11
        "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",  // Windows 7
    };
    for (const std::string& setting : expected) {
        // A plain substring search, so attributes, quoting and spacing must match the text
        // exactly.
        EXPECT_NE(manifest.find(setting), std::string::npos) << setting << "\nin\n" << manifest;
    }
    EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos) << "the ANSI code page is left as it is";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, WindowsProgramResources,
    ::testing::Values(
        // Drawn at the skin's fixed pixels: the system scales the window as a whole.
        ProgramCase{
            "quintarn.exe",
            "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">false</dpiAware>"},
        // Laid out once from the screen's pixels per inch.
        ProgramCase{"Reelkiln.exe",
                    "<dpiAwareness "
                    "xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">system</dpiAwareness>"}),
    [](const ::testing::TestParamInfo<ProgramCase>& named) {
        // Names each case by its file name up to the first dot, e.g. "quintarn.exe" becomes
        // "quintarn", since test names cannot contain dots.
        return std::string(named.param.fileName).substr(0, std::string(named.param.fileName).find('.'));
    });

}  // namespace
}  // namespace quintarn

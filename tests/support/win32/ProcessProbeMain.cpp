// A stand-in program for the tests of starting programs: writes where it runs and how it was
// started into the file that QUINTARN_PROBE_REPORT names (UTF-8, one "key=value" a line), then
// ends. The file appears whole or not at all.

#include "base/ProgramFolder.h"
#include "base/win32/Utf16Text.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <windows.h>
// The Win32 headers below build on windows.h.
#include <shellapi.h>

namespace {

std::wstring environmentValue(const wchar_t* name)
{
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

std::wstring currentFolder()
{
    std::wstring folder(::GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    return folder;
}

}  // namespace

int main()
{
    using quintarn::utf8FromUtf16;
    const std::wstring report = environmentValue(L"QUINTARN_PROBE_REPORT");
    if (report.empty()) {
        return 2;
    }
    std::error_code error;
    const auto programFolder = quintarn::programFolderOfThisProcess(error);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    ::GetStartupInfoW(&startup);

    const std::wstring partial = report + L".partial";
    {
        std::ofstream out(std::filesystem::path(partial), std::ios::binary);
        out << "programFolder="
            << (error ? "error " + error.message() : utf8FromUtf16(programFolder.native())) << "\n";
        out << "workingFolder=" << utf8FromUtf16(currentFolder()) << "\n";
        out << "showWindow="
            << ((startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? std::to_string(startup.wShowWindow) : "none")
            << "\n";
        out << "consoleWindow=" << (::GetConsoleWindow() != nullptr ? "yes" : "no") << "\n";
        out << "commandLine=" << utf8FromUtf16(::GetCommandLineW()) << "\n";
        int count = 0;
        if (wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
            for (int i = 0; i < count; ++i) {
                out << "argument=" << utf8FromUtf16(arguments[i]) << "\n";
            }
            ::LocalFree(arguments);
        }
        if (!out) {
            return 1;
        }
    }
    return ::MoveFileExW(partial.c_str(), report.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}

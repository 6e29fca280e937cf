#include "adapters/win32/Win32ShellExecutor.h"

#include "base/win32/ComApartment.h"
#include "base/win32/UniqueHandle.h"
#include "base/win32/Utf16Text.h"
#include "base/win32/WindowsErrorCategory.h"

#include <exception>
#include <string_view>
#include <windows.h>
// The Win32 headers below build on windows.h.
#include <shellapi.h>

namespace quintarn {

namespace {

std::filesystem::path systemRundll32()
{
    // rundll32 from the system folder by its full path: never one that the search path finds
    // first (the current folder, the program's own).
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) {
        return {};
    }
    return std::filesystem::path(std::wstring(folder, length)) / L"rundll32.exe";
}

// As Windows compares file names and verbs: ordinal, ignoring case.
bool equalIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

// What the shell would run as a program: an .exe file opened with the default verb.
bool opensAProgram(const std::wstring& verb, const std::wstring& file)
{
    const std::wstring_view extension = L".exe";
    return (verb.empty() || equalIgnoringCase(verb, L"open")) && file.size() > extension.size() &&
           equalIgnoringCase(std::wstring_view(file).substr(file.size() - extension.size()), extension);
}

}  // namespace

Win32ShellExecutor::Win32ShellExecutor() : openWithProgram_(systemRundll32()) {}

Win32ShellExecutor::Win32ShellExecutor(std::filesystem::path openWithProgram)
    : openWithProgram_(std::move(openWithProgram))
{
}

void Win32ShellExecutor::RunShellExecute(const std::string& sTopic, const std::string& sFile,
                                         const std::string& sParams, const std::string& sDirectory,
                                         int nShowCmd)
{
    // The end of a run calls this; nothing that goes wrong here may stop or alter that.
    try {
        const std::wstring verb = utf16FromUtf8(sTopic);
        const std::wstring file = utf16FromUtf8(sFile);
        const std::wstring parameters = utf16FromUtf8(sParams);
        const std::wstring directory = utf16FromUtf8(sDirectory);
        // CREATE_NO_WINDOW: a console program gets its console without a window; a windowed
        // program is not affected.
        if (opensAProgram(verb, file) &&
            startUnwatched(file, parameters, directory, nShowCmd, CREATE_NO_WINDOW)) {
            return;
        }
        // The shell may load shell extensions, which need COM on this thread.
        const ComApartment com(ComApartment::Kind::SingleThreaded);
        const auto result =
            reinterpret_cast<INT_PTR>(::ShellExecuteW(::GetDesktopWindow(), verb.c_str(), file.c_str(),
                                                      parameters.c_str(), directory.c_str(), nShowCmd));
        if (result == SE_ERR_NOASSOC) {
            offerOpenWith(file);
        }
    } catch (const std::exception&) {
    }
}

DocumentOpening Win32ShellExecutor::openDocument(const std::string& file, WhenNotOpened)
{
    try {
        const std::wstring target =
            std::filesystem::absolute(std::filesystem::path(utf16FromUtf8(file))).native();
        const ComApartment com(ComApartment::Kind::SingleThreaded);
        SHELLEXECUTEINFOW request{};
        request.cbSize = sizeof request;
        // NOASYNC: done before we return, even from a thread that ends soon; FLAG_NO_UI: no error
        // box, the caller says why; NOCLOSEPROCESS: the started program's handle, closed here.
        request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
        request.lpFile = target.c_str();
        request.nShow = SW_SHOWNORMAL;
        if (::ShellExecuteExW(&request) == 0) {
            const std::error_code error = lastWindowsError();
            // The shell's own answer: the last error is not always ERROR_NO_ASSOCIATION then.
            if (reinterpret_cast<INT_PTR>(request.hInstApp) == SE_ERR_NOASSOC ||
                error.value() == ERROR_NO_ASSOCIATION) {
                return {ShellOpenResult::NoAssociation, "Windows has no program for this kind of file"};
            }
            return {ShellOpenResult::Failed, "Windows cannot open it: " + error.message()};
        }
        const UniqueHandle started(request.hProcess);  // none when an already running program took it
        return {ShellOpenResult::Started, {}};
    } catch (const std::exception& error) {
        // Text that is not UTF-8, no current folder, COM that cannot start.
        return {ShellOpenResult::Failed, std::string("Windows cannot open it: ") + error.what()};
    }
}

bool Win32ShellExecutor::startUnwatched(const std::wstring& program, const std::wstring& arguments,
                                        const std::wstring& directory, int showCommand, unsigned long flags)
{
    // The command line as a program's runtime splits it: the program's path quoted (a path holds
    // no quotes), then the arguments as they stand.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) {
        commandLine += L" " + arguments;
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr,
                          directory.empty() ? nullptr : directory.c_str(), &startup, &started)) {
        return false;
    }
    // Not waited for and not kept: the program runs on its own, as the shell leaves it.
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    return true;
}

void Win32ShellExecutor::offerOpenWith(const std::wstring& file) const
{
    if (openWithProgram_.empty()) {
        return;
    }
    // rundll32 hands OpenAs_RunDLL the rest of its command line as it stands, so the file follows
    // unquoted, spaces and all.
    startUnwatched(openWithProgram_.native(), L"shell32.dll,OpenAs_RunDLL " + file, L"", SW_SHOWNORMAL, 0);
}

}  // namespace quintarn

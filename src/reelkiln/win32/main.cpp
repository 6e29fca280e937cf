// Reelkiln for Windows: the same program as on Linux. Started by the time-lapse program with no
// arguments it shows its window; from scripts, with --no-window, its progress is on the console.
#include "adapters/win32/Win32ShellExecutor.h"
#include "base/win32/Utf16Text.h"
#include "reelkiln/ReelkilnProgram.h"
#include "reelkiln/win32/Win32ProgressWindow.h"

// windows.h first: shellapi.h builds on its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <exception>
#include <io.h>
#include <iostream>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

// The command line as Windows has it (UTF-16), in the program's text (UTF-8): main's own
// arguments come in the ANSI code page, which cannot hold most names.
std::vector<std::string> argumentsInUtf8()
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return {};
    }
    std::vector<std::string> converted;
    for (int i = 1; i < count; ++i) {
        converted.push_back(quintarn::utf8FromUtf16(arguments[i]));
    }
    ::LocalFree(arguments);
    return converted;
}

// The console shows our UTF-8 messages as they are meant while the program runs; the console's
// own code page comes back when it ends, for the programs after it.
class Utf8ConsoleOutput {
public:
    Utf8ConsoleOutput() : previous_(::GetConsoleOutputCP())
    {
        if (previous_ != 0) {
            ::SetConsoleOutputCP(CP_UTF8);
        }
    }
    ~Utf8ConsoleOutput()
    {
        if (previous_ != 0) {
            ::SetConsoleOutputCP(previous_);
        }
    }
    Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
    Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;

private:
    UINT previous_;
};

}  // namespace

int main()
{
    using namespace quintarn::reelkiln;
    std::vector<std::string> arguments;
    try {
        arguments = argumentsInUtf8();
    } catch (const std::range_error& error) {
        std::cerr << "Reelkiln: " << error.what() << '\n';
        return ReelkilnProgram::badArgumentsExitCode;
    }
    const Utf8ConsoleOutput console;
    // The time-lapse program's own shell: the video and its folder open as its documents do.
    quintarn::Win32ShellExecutor shell;
    Win32ProgressWindow window(shell);
    try {
        return ReelkilnProgram::run(arguments, &window, std::cout, std::cerr,
                                    ::_isatty(::_fileno(stderr)) != 0);
    } catch (const std::exception& error) {
        // The window could not be made, or failed: the work it was doing was cancelled with it.
        std::cerr << "Reelkiln: " << error.what() << '\n';
        return ReelkilnProgram::failedExitCode;
    }
}

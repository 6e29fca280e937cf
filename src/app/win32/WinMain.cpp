// Quintarn on Windows: time-lapse photography with a webcam or capture card. The main window is
// the whole program: its start-up runs here, and closing it ends the program.

#include "adapters/win32/Win32MessageBox.h"
#include "app/win32/QuintarnWindowsProgram.h"
#include "base/ProgramFolder.h"
#include "engine/TimeLapseEngine.h"
#include "platform/ApplicationTitle.h"
#include "platform/MessageBoxPort.h"
#include "services/ProgramFolderClaim.h"

#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // One copy per program folder; a second one says so and ends, having written nothing.
    const std::filesystem::path programFolder = quintarn::programFolderOrCurrentFolder();
    const auto claim =
        quintarn::ProgramFolderClaim::tryClaim(programFolder, std::chrono::system_clock::now(), std::cerr);
    if (!claim) {
        quintarn::Win32MessageBox messages;
        quintarn::ProgramFolderClaim::sayAlreadyRunning(programFolder, messages);
        return 1;
    }
    try {
        quintarn::QuintarnWindowsProgram program;
        return program.run();
    } catch (const std::exception& failure) {
        // Nothing to show a window in: the user learns why the program did not start.
        quintarn::Win32MessageBox messages;
        messages.show({std::string("Quintarn cannot start: ") + failure.what(), quintarn::kApplicationTitle,
                       quintarn::MessageIcon::Information, quintarn::MessageButtons::Ok});
        return 1;
    }
}

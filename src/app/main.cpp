// Quintarn: time-lapse photography with a webcam or capture card. The main window is the whole
// program: its start-up runs here, and closing it ends the program.

#include "adapters/qt/QtMessageBox.h"
#include "adapters/qt/QtSettingsOff.h"
#include "app/FontCacheWarmUp.h"
#include "app/QuintarnProgram.h"
#include "app/TerminationClosesWindow.h"
#include "base/ProgramFolder.h"
#include "services/ProgramFolderClaim.h"

#include <QApplication>
#include <chrono>
#include <iostream>

int main(int argc, char** argv)
{
    // Before any other thread starts: the termination signals are then ours to read.
    quintarn::TerminationClosesWindow termination;

    // One copy per program folder; a second one says so and ends, having written nothing.
    const std::filesystem::path programFolder = quintarn::programFolderOrCurrentFolder();
    const auto claim =
        quintarn::ProgramFolderClaim::tryClaim(programFolder, std::chrono::system_clock::now(), std::cerr);
    if (!claim) {
        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Quintarn"));
        quintarn::turnQtUserSettingsOff();
        quintarn::QtMessageBox messages;
        quintarn::ProgramFolderClaim::sayAlreadyRunning(programFolder, messages);
        return 1;
    }

    // The capture device and the fonts start first, on threads of their own, beside Qt's start.
    auto capture = quintarn::QuintarnProgram::startCapture();
    quintarn::FontCacheWarmUp fonts;
    QApplication application(argc, argv);
    fonts.finish();
    QApplication::setApplicationName(QStringLiteral("Quintarn"));
    quintarn::turnQtUserSettingsOff();
    quintarn::QuintarnProgram program(std::move(capture));
    program.start();
    termination.closeOnSignal(&program.window());
    return QApplication::exec();
}

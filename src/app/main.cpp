// Quintarn: time-lapse photography with a webcam or capture card. The main window is the whole
// program: its start-up runs here, and closing it ends the program.

#include "adapters/qt/QtSettingsOff.h"
#include "app/QuintarnProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quintarn"));
    quintarn::turnQtUserSettingsOff();
    quintarn::QuintarnProgram program;
    program.start();
    return QApplication::exec();
}

// Quintarn: time-lapse photography with a webcam or capture card. The main window is the whole
// program: its start-up runs here, and closing it ends the program.

#include "adapters/qt/QtSettingsOff.h"
#include "app/FontCacheWarmUp.h"
#include "app/QuintarnProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{

    // The capture device and the fonts start first, on threads of their own, beside Qt's start.
    auto capture = quintarn::QuintarnProgram::startCapture();
    quintarn::FontCacheWarmUp fonts;
    QApplication application(argc, argv);
    fonts.finish();
    QApplication::setApplicationName(QStringLiteral("Quintarn"));
    quintarn::turnQtUserSettingsOff();
    quintarn::QuintarnProgram program(std::move(capture));
    program.start();
    return QApplication::exec();
}

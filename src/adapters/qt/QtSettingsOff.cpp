/*
 * Points the user-scope settings paths of Qt's native and INI formats at /dev/null, so QSettings
 * finds nothing there.
 */
#include "adapters/qt/QtSettingsOff.h"

#include <QSettings>

namespace quintarn {

void turnQtUserSettingsOff()
{
    const QString nowhere = QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

}  // namespace quintarn

#pragma once

namespace quintarn {

// The program keeps no settings between starts. Qt's own parts do keep some: a QFileDialog writes
// its history, last folder and view to ~/.config/QtProject.conf when it closes, and reads them when
// it opens. Call once after the QApplication exists: every user-scope QSettings of the process
// then points at a place where nothing can be read or written (/dev/null is no folder).
void turnQtUserSettingsOff();

}  // namespace quintarn

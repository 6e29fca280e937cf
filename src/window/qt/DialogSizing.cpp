/*
 * Widens a dialog beyond its content's size to the width its title needs in a title bar, estimated
 * from the system's title font made bold and enlarged, but never past the screen's available
 * width.
 */
#include "window/qt/DialogSizing.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace quintarn {

int DialogSizing::titleBarWidth(const QDialog& dialog)
{
    // Window managers draw titles bold, and often a little larger than the program's text.
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    // Example: a 9-point title font in a 10-point dialog gives 10 × 1.15 = 11.5 points.
    titleFont.setPointSizeF(std::max(titleFont.pointSizeF(), dialog.font().pointSizeF()) * 1.15);
    return QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) + kTitleBarExtras;
}

void DialogSizing::fitContentAndTitle(QDialog& dialog)
{
    // The content's own width is the floor, and the height stays as adjustSize set it.
    dialog.adjustSize();
    int width = std::max(dialog.width(), titleBarWidth(dialog));
    if (const QScreen* screen = dialog.screen(); screen != nullptr) {
        width = std::min(width, screen->availableGeometry().width());
    }
    dialog.resize(width, dialog.height());
}

}  // namespace quintarn

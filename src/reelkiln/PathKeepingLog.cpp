/*
 * A read-only Qt log that wraps only at word boundaries. It shows each line with the spaces of the
 * chosen paths made no-break and a word joiner after every slash, so wrapping never splits a path.
 * Its text and any copied selection are mapped back to the text as given.
 */
#include "reelkiln/PathKeepingLog.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace quintarn::reelkiln {

namespace {

constexpr QChar kWordJoiner(0x2060);
constexpr QChar kNoBreakSpace(0x00A0);

}  // namespace

PathKeepingLog::PathKeepingLog(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // At word boundaries only: a path wider than the log runs past its edge rather than breaking.
    setWordWrapMode(QTextOption::WordWrap);
}

void PathKeepingLog::appendLine(const QString& line)
{
    appendPlainText(shownForm(line, wholePaths_));
}

QString PathKeepingLog::logText() const
{
    return givenForm(toPlainText());
}

QString PathKeepingLog::shownForm(const QString& line, const QStringList& wholePaths)
{
    QString shown = line;
    // Paths are matched before the slashes get their joiners; after that a path would no longer
    // match its own text in the line.
    for (const QString& path : wholePaths) {
        if (path.isEmpty() || !path.contains(QLatin1Char(' '))) {
            continue;
        }
        QString kept = path;
        kept.replace(QLatin1Char(' '), kNoBreakSpace);
        shown.replace(path, kept);
    }
    // With "/a b" among the paths, "in /a b/c" keeps "a b" joined by U+00A0 and gets U+2060 after
    // both slashes.
    shown.replace(QLatin1Char('/'), QString(QLatin1Char('/')) + kWordJoiner);
    return shown;
}

QString PathKeepingLog::givenForm(QString shown)
{
    shown.remove(kWordJoiner);
    shown.replace(kNoBreakSpace, QLatin1Char(' '));
    return shown;
}

QMimeData* PathKeepingLog::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    // Copies go through givenForm(), so pasted text has plain spaces and no joiners; Qt takes
    // ownership of the returned data.
    data->setText(givenForm(textCursor().selection().toPlainText()));
    return data;
}

}  // namespace quintarn::reelkiln

/*
 * Keeps paths in the log on one line. Each line is rewritten through PathKeepingText and gets a
 * word joiner after every slash before it is shown. Reading the log or copying a selection passes
 * the shown text back through givenForm.
 */
#include "reelkiln/qt/PathKeepingLog.h"

#include "reelkiln/PathKeepingText.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace quintarn::reelkiln {

namespace {

// U+2060 WORD JOINER: invisible, and it forbids a line break on either side of it.
constexpr QChar kWordJoiner(0x2060);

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
    std::vector<std::string> paths;
    for (const QString& path : wholePaths) {
        paths.push_back(path.toStdString());
    }
    QString shown = QString::fromStdString(PathKeepingText::withPathsKeptWhole(line.toStdString(), paths));
    // Qt's layout may break after any "/".
    shown.replace(QLatin1Char('/'), QString(QLatin1Char('/')) + kWordJoiner);
    return shown;
}

QString PathKeepingLog::givenForm(QString shown)
{
    return QString::fromStdString(PathKeepingText::givenForm(shown.toStdString()));
}

QMimeData* PathKeepingLog::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    // Replaces the default copy, which would carry the no-break spaces and joiners, with the
    // selection in its given form.
    data->setText(givenForm(textCursor().selection().toPlainText()));
    return data;
}

}  // namespace quintarn::reelkiln

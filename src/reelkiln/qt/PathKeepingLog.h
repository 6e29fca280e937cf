#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace quintarn::reelkiln {

// Reelkiln's details log in the Qt window: lines wrapped at the widget's width at spaces, but never
// inside a path, so a folder's path reads and copies in one piece. The spaces of the paths it is
// told about are shown as no-break spaces (PathKeepingText), and as Qt's text layout may break a
// line after any "/", each "/" is shown followed by an invisible word joiner; what is copied is
// the text as it was given.
class PathKeepingLog : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit PathKeepingLog(QWidget* parent = nullptr);

    // Paths whose spaces must not become line breaks either (the frames' folder, the video's).
    void setWholePaths(QStringList paths) { wholePaths_ = std::move(paths); }
    void appendLine(const QString& line);
    // The log as given, one line per line.
    QString logText() const;

    // `line` as shown: no break opportunity inside a path.
    static QString shownForm(const QString& line, const QStringList& wholePaths);
    // Shown text back as given.
    static QString givenForm(QString shown);

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    QStringList wholePaths_;
};

}  // namespace quintarn::reelkiln

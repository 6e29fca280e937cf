/*
 * Builds the status strip: a red code label on the left and a word-wrapped text label beside it,
 * both in the panel's font. showStatus and showError write into them. reportLostFrames keeps a
 * lost-frames line that setStatusText appends under every later text until an empty line clears
 * it. The panel starts hidden with zero height, and dockAndLayOut pins it to the window's bottom
 * and splits its width between the two labels.
 */
#include "window/StatusPanel.h"

#include <QLabel>
#include <cstdio>

namespace quintarn {

namespace {

QFont statusFont()
{
    // The panel's design font; fontconfig puts the nearest installed sans serif in its place.
    QFont font(QStringLiteral("Arial Unicode MS"));
    font.setPointSize(9);
    return font;
}

QLabel* makeStatusLabel(const QString& objectName, const QRect& place, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("status label"), parent);
    label->setObjectName(objectName);
    label->setGeometry(place);
    label->setFont(statusFont());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

}  // namespace

StatusPanel::StatusPanel(QWidget* parent)
    : QWidget(parent),
      lblStatusCode_(makeStatusLabel(QStringLiteral("lblStatusCode"), QRect(7, 4, 148, 13), this)),
      lblStatusString_(makeStatusLabel(QStringLiteral("lblStatusString"), QRect(192, 5, 148, 13), this))
{
    setObjectName(QStringLiteral("picStatus"));
    setFont(statusFont());
    QPalette codePalette = lblStatusCode_->palette();
    codePalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblStatusCode_->setPalette(codePalette);
    lblStatusString_->setWordWrap(true);
    setGeometry(0, 600, 800, 0);
    hide();
}

void StatusPanel::showStatus(std::int32_t code, const std::string& text)
{
    setCodeText(QStringLiteral("StatusCode: ") + QString::number(code));
    // A zero code updates only the code label; the text keeps its last message.
    if (code != 0) {
        setStatusText(QString::fromStdString(text));
    }
}

void StatusPanel::showError(std::int32_t code, const std::string& text)
{
    if (code != 0) {
        setStatusText(QStringLiteral("Error ") + QString::fromStdString(text));
    }
}

void StatusPanel::setStatusText(const QString& text)
{
    // The run's lost frames stay in view under whatever is reported after them.
    lblStatusString_->setText(lostFrames_.isEmpty() ? text : text + QLatin1Char('\n') + lostFrames_);
    // repaint draws at once rather than waiting for the event loop.
    lblStatusString_->repaint();
}

void StatusPanel::reportLostFrames(const std::string& line)
{
    lostFrames_ = QString::fromStdString(line);
    if (line.empty()) {
        return;  // a new run: nothing lost yet
    }
    lblStatusString_->setText(lostFrames_);
    lblStatusString_->repaint();
    // The line also goes to stderr, so the loss is recorded outside the window.
    std::fprintf(stderr, "Quintarn: %s\n", line.c_str());
}

void StatusPanel::setCodeText(const QString& text)
{
    lblStatusCode_->setText(text);
    lblStatusCode_->repaint();
}

void StatusPanel::dockAndLayOut(QSize windowSize)
{
    // Keeps the current height and sits on the bottom edge: an 800 x 600 window with height 0
    // gives (0, 600, 800, 0).
    setGeometry(0, windowSize.height() - height(), windowSize.width(), height());
    const int widthPixels = width();
    const int heightPixels = height();
    // The code label takes a quarter of the width: at 800 pixels it gets 200, and the text gets
    // 600 starting at x 200.
    const int codeWidth = qRound(widthPixels * 0.25);
    lblStatusCode_->setGeometry(0, 0, codeWidth, heightPixels);
    lblStatusString_->setGeometry(codeWidth, 0, qRound(widthPixels * 0.75), heightPixels);
}

}  // namespace quintarn

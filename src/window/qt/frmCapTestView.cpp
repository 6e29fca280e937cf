// The main window's controls as the logic reads and writes them (WindowView), by their Qt widgets.

#include "face/MainWindowControls.h"
#include "window/qt/frmCapTest.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace quintarn {

// Reads a label's or a line edit's text. Any other control is read through
// `widgetAs<QAbstractButton>`.
std::string frmCapTest::text(ControlId control) const
{
    QWidget* made = widget(control);
    if (const auto* label = qobject_cast<QLabel*>(made)) {
        return label->text().toStdString();
    }
    if (const auto* box = qobject_cast<QLineEdit*>(made)) {
        return box->text().toStdString();
    }
    return widgetAs<QAbstractButton>(control)->text().toStdString();
}

// Writes the text by the same checks as `text`: a label, then a line edit, otherwise a button.
void frmCapTest::setText(ControlId control, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    QWidget* made = widget(control);
    if (auto* label = qobject_cast<QLabel*>(made)) {
        label->setText(shown);
    } else if (auto* box = qobject_cast<QLineEdit*>(made)) {
        box->setText(shown);
    } else {
        widgetAs<QAbstractButton>(control)->setText(shown);
    }
}

void frmCapTest::repaintNow(ControlId control)
{
    // `repaint` paints the widget at once, before this returns, rather than queueing a paint as
    // `update` does.
    widget(control)->repaint();
}

bool frmCapTest::isShown(ControlId control) const
{
    // `isHidden` reports only the widget's own hidden state, so a control set shown counts as
    // shown even while its window is hidden.
    return !widget(control)->isHidden();
}

void frmCapTest::setShown(ControlId control, bool shown)
{
    widget(control)->setVisible(shown);
}

void frmCapTest::setEnabled(ControlId control, bool enabled)
{
    widget(control)->setEnabled(enabled);
}

bool frmCapTest::isTicked(ControlId checkBox) const
{
    return widgetAs<QAbstractButton>(checkBox)->isChecked();
}

void frmCapTest::setTicked(ControlId checkBox, bool ticked)
{
    // Changing the check state through `setChecked` emits Qt's toggled signal like a click would.
    widgetAs<QAbstractButton>(checkBox)->setChecked(ticked);
}

int frmCapTest::listCount(ControlId list) const
{
    return widgetAs<QComboBox>(list)->count();
}

std::string frmCapTest::listEntry(ControlId list, int index) const
{
    // Qt returns an empty text for an index outside the list.
    return widgetAs<QComboBox>(list)->itemText(index).toStdString();
}

void frmCapTest::addListEntry(ControlId list, const std::string& text)
{
    auto* box = widgetAs<QComboBox>(list);
    // The selection before the add is kept, so that it can be put back if adding the entry changed
    // it.
    const int selected = box->currentIndex();
    box->addItem(QString::fromStdString(text));
    // Qt selects the first entry of a list that was empty; the list's selection is the logic's.
    if (box->currentIndex() != selected) {
        // For example, the first entry added to an empty list is selected by Qt, which moves the
        // selection from -1 to 0; this puts it back to -1.
        box->setCurrentIndex(selected);
    }
}

void frmCapTest::setListEntry(ControlId list, int index, const std::string& text)
{
    widgetAs<QComboBox>(list)->setItemText(index, QString::fromStdString(text));
}

void frmCapTest::clearList(ControlId list)
{
    // After clearing, the list's selection is -1.
    widgetAs<QComboBox>(list)->clear();
}

int frmCapTest::listSelection(ControlId list) const
{
    return widgetAs<QComboBox>(list)->currentIndex();
}

void frmCapTest::setListSelection(ControlId list, int index)
{
    // An index of -1 leaves the list with no selection.
    widgetAs<QComboBox>(list)->setCurrentIndex(index);
}

PixelRect frmCapTest::place(ControlId control) const
{
    const QRect geometry = widget(control)->geometry();
    // Qt's geometry is relative to the parent widget and leaves out any window frame.
    return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

void frmCapTest::setPlace(ControlId control, const PixelRect& place)
{
    // `PixelRect` is read as left, top, width and height, in the same order as `place` fills it.
    widget(control)->setGeometry(place.left, place.top, place.width, place.height);
}

}  // namespace quintarn

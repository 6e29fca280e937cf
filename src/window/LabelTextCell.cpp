/*
 * Forwards text reads and writes to the label, converting between std::string and QString.
 */
#include "window/LabelTextCell.h"

#include <QLabel>

namespace quintarn {

std::string LabelTextCell::text() const
{
    return label_.text().toStdString();
}

void LabelTextCell::setText(const std::string& text)
{
    label_.setText(QString::fromStdString(text));
}

}  // namespace quintarn

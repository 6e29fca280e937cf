/*
 * Reads text as a float through a default QLocale, so that locale's decimal separator and grouping
 * apply; text that is no number gives no value.
 */
#include "adapters/qt/QtLocaleNumberReader.h"

#include <QLocale>
#include <QString>

namespace quintarn {

std::optional<float> QtLocaleNumberReader::readNumber(const std::string& text) const
{
    bool isNumber = false;
    const float number = QLocale().toFloat(QString::fromStdString(text), &isNumber);
    if (!isNumber) {
        return std::nullopt;
    }
    return number;
}

}  // namespace quintarn

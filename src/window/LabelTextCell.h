#pragma once

#include "platform/TextCell.h"

#include <string>

class QLabel;

namespace quintarn {

// A run-state cell that is a label's caption: reading it reads the label, writing it writes the
// label. There is no second copy of the text.
class LabelTextCell final : public TextCell {
public:
    explicit LabelTextCell(QLabel& label) : label_(label) {}

    std::string text() const override;
    void setText(const std::string& text) override;

private:
    QLabel& label_;
};

}  // namespace quintarn

#pragma once

#include <string>

namespace quintarn {

// A piece of text shown on the window that doubles as state: the run state lives in label
// captions, with no second copy. In the program a cell is a label's caption; in tests a string.
class TextCell {
public:
    virtual ~TextCell() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

// A cell that is only a string: for tests and for captions with no label behind them.
class PlainTextCell final : public TextCell {
public:
    explicit PlainTextCell(std::string initial = {}) : value_(std::move(initial)) {}
    std::string text() const override { return value_; }
    void setText(const std::string& text) override { value_ = text; }

private:
    std::string value_;
};

}  // namespace quintarn

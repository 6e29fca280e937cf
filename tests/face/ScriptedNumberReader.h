#pragma once

#include "platform/LocaleNumberReader.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quintarn::testing {

// A locale whose numbers a test writes down: each text reads as the number the test gave it, any
// other text is no number. Remembers the texts it was asked to read.
class ScriptedNumberReader final : public LocaleNumberReader {
public:
    void define(const std::string& text, float number) { numbers_[text] = number; }

    std::optional<float> readNumber(const std::string& text) const override
    {
        asked_.push_back(text);
        const auto found = numbers_.find(text);
        if (found == numbers_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    const std::vector<std::string>& asked() const { return asked_; }

private:
    std::map<std::string, float> numbers_;
    mutable std::vector<std::string> asked_;
};

}  // namespace quintarn::testing

#pragma once

#include "platform/MessageBoxPort.h"

#include <functional>
#include <string>

namespace quintarn {

// Shows what went wrong in an information box titled with the application title, so that a
// failing call into the capture control does not end the program.
class FailureReporter {
public:
    explicit FailureReporter(MessageBoxPort& messages) : messages_(messages) {}

    // Runs a call; a failure shows its description instead of passing on.
    void runReportingFailure(const std::function<void()>& call);
    void showInformation(const std::string& text);

private:
    MessageBoxPort& messages_;
};

}  // namespace quintarn

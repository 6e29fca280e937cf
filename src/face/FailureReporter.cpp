/*
 * Turns a std::exception from a call into an information box titled with the application title, so
 * the caller keeps running.
 */
#include "face/FailureReporter.h"

#include "engine/TimeLapseEngine.h"
#include "platform/ApplicationTitle.h"

#include <exception>

namespace quintarn {

void FailureReporter::runReportingFailure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& failure) {
        showInformation(failure.what());
    }
}

void FailureReporter::showInformation(const std::string& text)
{
    messages_.show({text, kApplicationTitle, MessageIcon::Information, MessageButtons::Ok});
}

}  // namespace quintarn

/*
 * Records shell requests and answers with the values the test set.
 */
#include "RecordingShell.h"

namespace quintarn::testing {

ShellFileKind RecordingShell::kindOf(const std::string& file)
{
    const auto found = kinds_.find(file);
    // Files never given a kind count as programs.
    return found != kinds_.end() ? found->second : ShellFileKind::Program;
}

std::error_code RecordingShell::startProgram(const std::vector<std::string>& arguments,
                                             const std::string& workingFolder)
{
    startedPrograms_.push_back({arguments, workingFolder});
    // The default error code is empty, which means the start succeeded.
    return startProgramError_;
}

DocumentOpening RecordingShell::openDocument(const std::string& file, WhenNotOpened)
{
    openedDocuments_.push_back(file);
    // The WhenNotOpened choice is ignored; the message is empty only for a started opening.
    return {openDocumentResult_, openDocumentResult_ == ShellOpenResult::Started ? "" : "set by the test"};
}

bool RecordingShell::offerOpenWith(const std::string& file)
{
    openWithOffers_.push_back(file);
    return offerOpenWithResult_;
}

void RecordingShell::offerOpenWithInBackground(const std::string& file)
{
    // Only records the file; nothing is answered.
    backgroundOpenWithOffers_.push_back(file);
}

}  // namespace quintarn::testing

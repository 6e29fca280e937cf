#pragma once

#include "platform/ShellPort.h"

#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace quintarn::testing {

// A desktop that starts nothing: records every program start, document opening and offer of the
// application chooser, and answers as configured. By default every file is a program, programs
// start, documents open and the chooser comes up.
class RecordingShell final : public ShellPort {
public:
    struct StartedProgram {
        std::vector<std::string> arguments;
        std::string workingFolder;
        bool operator==(const StartedProgram&) const = default;
    };

    ShellFileKind kindOf(const std::string& file) override;
    std::error_code startProgram(const std::vector<std::string>& arguments,
                                 const std::string& workingFolder) override;
    DocumentOpening openDocument(const std::string& file, WhenNotOpened whenNotOpened) override;
    bool offerOpenWith(const std::string& file) override;
    void offerOpenWithInBackground(const std::string& file) override;

    void setKind(const std::string& file, ShellFileKind kind) { kinds_[file] = kind; }
    void setStartProgramError(std::error_code error) { startProgramError_ = error; }
    void setOpenDocumentResult(ShellOpenResult result) { openDocumentResult_ = result; }
    void setOfferOpenWithResult(bool started) { offerOpenWithResult_ = started; }

    const std::vector<StartedProgram>& startedPrograms() const { return startedPrograms_; }
    const std::vector<std::string>& openedDocuments() const { return openedDocuments_; }
    // Offers made with offerOpenWith (which waits), and with offerOpenWithInBackground.
    const std::vector<std::string>& openWithOffers() const { return openWithOffers_; }
    const std::vector<std::string>& backgroundOpenWithOffers() const { return backgroundOpenWithOffers_; }

private:
    std::map<std::string, ShellFileKind> kinds_;
    std::error_code startProgramError_;
    ShellOpenResult openDocumentResult_ = ShellOpenResult::Started;
    bool offerOpenWithResult_ = true;
    std::vector<StartedProgram> startedPrograms_;
    std::vector<std::string> openedDocuments_;
    std::vector<std::string> openWithOffers_;
    std::vector<std::string> backgroundOpenWithOffers_;
};

}  // namespace quintarn::testing

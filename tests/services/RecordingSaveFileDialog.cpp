/*
 * Implements the scripted dialog. The static helpers build the answers a test queues, show records
 * each call and then takes queued answers until one closes the dialog, and answerOnce applies a
 * single answer to the record through SaveFileDialogChoice. The setup is derived once from the
 * record on entry, before any answer changes it, so every answer in one showing sees the same
 * initial folder, filter and flags.
 */
#include "RecordingSaveFileDialog.h"

#include "base/PathText.h"
#include "services/SaveFileDialogChoice.h"

#include <stdexcept>

namespace quintarn::testing {

RecordingSaveFileDialog::Answer RecordingSaveFileDialog::type(std::string name,
                                                              std::optional<std::uint32_t> filterIndex,
                                                              std::optional<bool> readOnlyTicked)
{
    // The one typed name is kept as a single-element vector, which answerOnce reads with at(0).
    return {Answer::Action::Type, {std::move(name)}, filterIndex, readOnlyTicked};
}

RecordingSaveFileDialog::Answer RecordingSaveFileDialog::selectFiles(std::vector<std::string> names)
{
    return {Answer::Action::SelectFiles, std::move(names), std::nullopt, std::nullopt};
}

RecordingSaveFileDialog::Answer RecordingSaveFileDialog::fail()
{
    return {Answer::Action::Fail, {}, std::nullopt, std::nullopt};
}

bool RecordingSaveFileDialog::show(Kind kind, SaveFileDialogRecord& record)
{
    const SaveFileDialogSetup setup = SaveFileDialogSetup::fromRecord(record);
    shown_.push_back({kind, record, setup});
    // A declined overwrite sets stillOpen, and the loop then goes on to the next queued answer.
    // When the queue runs out the dialog returns false, as a cancel would.
    while (!answers_.empty()) {
        const Answer answer = answers_.front();
        answers_.pop_front();
        bool stillOpen = false;
        const bool confirmed = answerOnce(setup, record, answer, stillOpen);
        if (!stillOpen) {
            return confirmed;
        }
    }
    return false;
}

bool RecordingSaveFileDialog::answerOnce(const SaveFileDialogSetup& setup, SaveFileDialogRecord& record,
                                         const Answer& answer, bool& stillOpen)
{
    // Relative names are joined to the folder the dialog opened in, and absolute ones are kept:
    // "frame" typed in /p becomes /p/frame.
    const auto inFolder = [&setup](const std::string& name) {
        const std::filesystem::path path = pathFromUtf8(name);
        return path.is_absolute() ? name : utf8FromPath(pathFromUtf8(setup.initialFolder) / path);
    };
    SaveFileDialogChoice choice;
    // An answer that gives no filter or box state keeps what the record showed.
    choice.filterIndex = answer.filterIndex.value_or(static_cast<std::uint32_t>(setup.selectedFilter));
    choice.readOnlyTicked = answer.readOnlyTicked.value_or(setup.readOnlyTicked);
    switch (answer.action) {
    case Answer::Action::Cancel:
        return false;
    case Answer::Action::Fail:
        // Lets tests check that callers cope with a dialog that throws instead of returning.
        throw std::runtime_error("the dialog window could not be shown");
    case Answer::Action::SelectFiles:
        for (const auto& name : answer.names) {
            choice.paths.push_back(inFolder(name));
        }
        break;
    case Answer::Action::Type:
        // The default extension is added before the existence check, so typing "frame" asks about
        // frame.bmp.
        choice.paths.push_back(setup.withDefaultExtension(inFolder(answer.names.at(0))));
        if (setup.overwritePrompt && std::filesystem::exists(pathFromUtf8(choice.paths.front()))) {
            overwriteQuestions_.push_back(choice.paths.front());
            // With no overwrite answers queued, the replace is accepted.
            const bool replace = overwriteAnswers_.empty() || overwriteAnswers_.front();
            if (!overwriteAnswers_.empty()) {
                overwriteAnswers_.pop_front();
            }
            if (!replace) {
                stillOpen = true;
                return false;
            }
        }
        break;
    }
    // Only Type and SelectFiles answers that stay accepted reach here, and applyTo's result
    // becomes show's result.
    return choice.applyTo(record);
}

}  // namespace quintarn::testing

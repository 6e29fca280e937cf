#pragma once

#include "services/SaveFileDialogPort.h"
#include "services/SaveFileDialogSetup.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quintarn::testing {

// A save-file dialog that a test answers as a user would. It records every record it is shown
// (as it arrived, before any answer is written into it) and answers from a queue; with the queue
// empty it cancels.
//
// A typed name is taken as the real dialog takes it: relative to the folder the dialog opened in,
// with the default extension appended when the name has none. When the dialog asks before
// replacing an existing file, the queued overwrite answers decide; a declined question leaves the
// user in the dialog, and the next queued answer goes on from there.
class RecordingSaveFileDialog final : public SaveFileDialogPort {
public:
    enum class Kind { Plain, Preview };

    struct Shown {
        Kind kind;
        SaveFileDialogRecord record;
        SaveFileDialogSetup setup;
    };

    struct Answer {
        enum class Action { Cancel, Type, SelectFiles, Fail } action = Action::Cancel;
        std::vector<std::string> names;            // one typed name, or the selected files
        std::optional<std::uint32_t> filterIndex;  // the file type the user picks; none: as shown
        std::optional<bool> readOnlyTicked;        // the box as the user leaves it; none: as shown
    };

    static Answer cancel() { return {}; }
    static Answer type(std::string name, std::optional<std::uint32_t> filterIndex = std::nullopt,
                       std::optional<bool> readOnlyTicked = std::nullopt);
    static Answer selectFiles(std::vector<std::string> names);
    // The window cannot be shown at all.
    static Answer fail();

    void queue(Answer answer) { answers_.push_back(std::move(answer)); }
    // The user's reply when asked whether to replace an existing file (yes once the queue is empty).
    void queueOverwriteAnswer(bool replace) { overwriteAnswers_.push_back(replace); }

    bool showSaveDialog(SaveFileDialogRecord& record) override { return show(Kind::Plain, record); }
    bool showSavePreviewDialog(SaveFileDialogRecord& record) override { return show(Kind::Preview, record); }

    const std::vector<Shown>& shown() const { return shown_; }
    const Shown& last() const { return shown_.back(); }
    // The files the user was asked about before they were replaced, in order.
    const std::vector<std::string>& overwriteQuestions() const { return overwriteQuestions_; }

private:
    bool show(Kind kind, SaveFileDialogRecord& record);
    bool answerOnce(const SaveFileDialogSetup& setup, SaveFileDialogRecord& record, const Answer& answer,
                    bool& stillOpen);

    std::deque<Answer> answers_;
    std::deque<bool> overwriteAnswers_;
    std::vector<Shown> shown_;
    std::vector<std::string> overwriteQuestions_;
};

}  // namespace quintarn::testing

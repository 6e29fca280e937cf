/*
 * Answers message boxes from a queue while tracking how deeply boxes nest.
 */
#include "RecordingMessageBox.h"

#include <algorithm>

namespace quintarn::testing {

MessageAnswer RecordingMessageBox::show(const MessageBoxRequest& request)
{
    requests_.push_back(request);
    ++openCount_;
    mostOpenAtOnce_ = std::max(mostOpenAtOnce_, openCount_);
    MessageAnswer answer = MessageAnswer::Ok;
    if (!answers_.empty()) {
        // Taken before the hook runs, so a box opened from inside the hook gets the next queued
        // answer.
        answer = answers_.front();
        answers_.pop_front();
    }
    if (whileOpen_) {
        try {
            // A copy: the hook may replace itself.
            const WhileOpenHook hook = whileOpen_;
            hook(request);
        } catch (...) {
            // Keeps the open count right when the hook throws.
            --openCount_;
            throw;
        }
    }
    --openCount_;
    return answer;
}

}  // namespace quintarn::testing

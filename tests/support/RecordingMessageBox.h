#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/MessageBoxPort.h"

namespace quintarn::testing {

// A message box that a test answers: records every request, answers from a queue (OK once the
// queue is empty), and can run a hook while "the box is open", for example to advance a virtual
// clock as time passes while a user reads the box. Counts how many boxes are open at once.
class RecordingMessageBox final : public MessageBoxPort {
public:
    using WhileOpenHook = std::function<void(const MessageBoxRequest& request)>;

    MessageAnswer show(const MessageBoxRequest& request) override;

    void queueAnswer(MessageAnswer answer) { answers_.push_back(answer); }
    void setWhileOpen(WhileOpenHook hook) { whileOpen_ = std::move(hook); }

    const std::vector<MessageBoxRequest>& requests() const { return requests_; }
    // Boxes open right now, and the most that were ever open one inside the other.
    int openCount() const { return openCount_; }
    int mostOpenAtOnce() const { return mostOpenAtOnce_; }
    void clear() { requests_.clear(); }

private:
    std::vector<MessageBoxRequest> requests_;
    std::deque<MessageAnswer> answers_;
    WhileOpenHook whileOpen_;
    int openCount_ = 0;
    int mostOpenAtOnce_ = 0;
};

}  // namespace quintarn::testing

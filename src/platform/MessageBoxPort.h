#pragma once

#include <string>

namespace quintarn {

enum class MessageIcon { None, Information };
enum class MessageButtons { Ok, OkCancel };
enum class MessageAnswer { Ok, Cancel };

struct MessageBoxRequest {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

// Shows a modal message box and returns when the user has closed it. Closing a box without
// pressing OK (Escape, the close button) answers Cancel.
class MessageBoxPort {
public:
    virtual ~MessageBoxPort() = default;
    virtual MessageAnswer show(const MessageBoxRequest& request) = 0;
};

}  // namespace quintarn

#pragma once

#include "reelkiln/ReelkilnControl.h"

#include <string>
#include <vector>

namespace quintarn::reelkiln {

// What Reelkiln's window logic asks of the window it runs in. A view makes the controls of
// ReelkilnControl with a toolkit, shows what it is told, and passes the user's clicks and the
// window's close on to ReelkilnWindowLogic; every rule lives there. Texts are UTF-8. All but
// requestDelivery() are called on the window's thread.
class ReelkilnView {
public:
    virtual ~ReelkilnView() = default;

    virtual void setTitle(const std::string& title) = 0;
    // A label's text, a button's caption, or the text of the box of the unopened path (shown from
    // its start).
    virtual void setText(ReelkilnControl control, const std::string& text) = 0;
    virtual void setToolTip(ReelkilnControl control, const std::string& text) = 0;
    virtual void setShown(ReelkilnControl control, bool shown) = 0;
    virtual void setEnabled(ReelkilnControl control, bool enabled) = 0;
    // The progress bar: `value` of 0 to `maximum`.
    virtual void setProgress(int value, int maximum) = 0;
    virtual void giveFocus(ReelkilnControl control) = 0;

    // The details log. Its lines wrap at the log's width, but never inside one of `paths` (the
    // frames' folder, the videos'), so that a path reads and copies in one piece.
    virtual void keepPathsWhole(const std::vector<std::string>& paths) = 0;
    virtual void appendDetail(const std::string& line) = 0;
    virtual void clearDetails() = 0;

    // Closes the window as the user's close does: the view then tells the logic windowClosing().
    virtual void closeWindow() = 0;

    // From any thread: asks for ReelkilnWindowLogic::deliverPending() to be called soon on the
    // window's thread (a posted message, a queued call), never from inside this call.
    virtual void requestDelivery() = 0;
};

}  // namespace quintarn::reelkiln

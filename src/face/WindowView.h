#pragma once

#include "face/ControlId.h"
#include "face/PixelRect.h"
#include "face/PreviewDrawing.h"
#include "services/SaveFileDialogRecord.h"

#include <string>

namespace quintarn {

// What the window's logic asks of the window it runs in: the controls of MainWindowControls, made
// by a toolkit, read and written by name. A view only draws and passes events on; every rule
// lives in MainWindowLogic.
//
// Nothing written here runs a handler of the logic: setting a box's tick, a text or the list's
// selection in code is not a user's click.
class WindowView {
public:
    virtual ~WindowView() = default;

    // The caption of a label, button or check box, or the text of a text box. Texts are UTF-8.
    virtual std::string text(ControlId control) const = 0;
    virtual void setText(ControlId control, const std::string& text) = 0;
    // Paints the control now, without waiting for the event loop: reports can arrive while the
    // capture control holds the window's thread inside one of its calls.
    virtual void repaintNow(ControlId control) = 0;

    // The control's own visibility (a shown control below the client area is still out of sight).
    virtual bool isShown(ControlId control) const = 0;
    virtual void setShown(ControlId control, bool shown) = 0;
    virtual void setEnabled(ControlId control, bool enabled) = 0;
    virtual bool isTicked(ControlId checkBox) const = 0;
    virtual void setTicked(ControlId checkBox, bool ticked) = 0;

    // The drop-down list's entries. Adding or changing entries leaves the selection as it was;
    // clearing the list leaves nothing selected.
    virtual int listCount(ControlId list) const = 0;
    virtual std::string listEntry(ControlId list, int index) const = 0;
    virtual void addListEntry(ControlId list, const std::string& text) = 0;
    virtual void setListEntry(ControlId list, int index, const std::string& text) = 0;
    virtual void clearList(ControlId list) = 0;
    // The selected entry's index; -1 for none.
    virtual int listSelection(ControlId list) const = 0;
    virtual void setListSelection(ControlId list, int index) = 0;

    // Place and size in pixels of the container's client area.
    virtual PixelRect place(ControlId control) const = 0;
    virtual void setPlace(ControlId control, const PixelRect& place) = 0;
    virtual PixelSize clientSize() const = 0;

    // The live picture's area: its place on the window and how pictures are drawn in it.
    virtual void placePreview(const PixelRect& area, const PreviewDrawing& drawing) = 0;

    // Shows the window centred on the screen, not modal, and paints it at once.
    virtual void showCentredAndPaint() = 0;
    // The window's handle for the operating system's dialogs that it owns.
    virtual WindowHandle nativeWindowHandle() = 0;
    // Lets every pending window event run (clicks, repaints, timer ticks), then returns.
    virtual void runPendingEvents() = 0;
};

}  // namespace quintarn

/*
 * Records each change the window logic makes to its controls as a line in a journal, for example
 * "setShown Command1 true", and keeps each control's current state, so tests can check both the
 * order of writes and the resulting face. Controls start from the design table in
 * MainWindowControls. List calls and setTicked check the control's kind and throw logic_error on a
 * mismatch. Showing the window and running pending events call optional stored callbacks, so a
 * test can act at those moments.
 */
#include "RecordingWindowView.h"

#include "face/MainWindowControls.h"

#include <stdexcept>

namespace quintarn::testing {

namespace {

const char* nameOf(ControlId control)
{
    return MainWindowControls::of(control).name;
}

const char* asWord(bool value)
{
    return value ? "true" : "false";
}

}  // namespace

// Seeds text, visibility, tick and place from the design, without journal lines, so the journal
// holds only what the logic later writes.
RecordingWindowView::RecordingWindowView() : clientSize_(MainWindowControls::kClientSize)
{
    for (const ControlDesign& control : MainWindowControls::all()) {
        ControlState& made = state(control.id);
        made.text = control.text;
        made.shown = control.shownAtStart;
        made.ticked = control.tickedAtStart;
        made.place = control.place;
    }
    // The preview area starts as the capture control's designed place until placePreview moves it.
    previewArea_ = MainWindowControls::of(ControlId::ezVidCap1).place;
}

std::vector<std::string> RecordingWindowView::journalOf(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (const std::string& line : journal_) {
        // rfind from position 0 matches only lines that begin with the prefix, so "setShown"
        // selects every setShown line.
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

void RecordingWindowView::note(const std::string& change, ControlId control, const std::string& detail)
{
    // The line is the change, the control's name, and the detail if there is one, all separated by
    // single spaces.
    journal_.push_back(change + " " + nameOf(control) + (detail.empty() ? "" : " " + detail));
}

void RecordingWindowView::setText(ControlId control, const std::string& text)
{
    note("setText", control, text);
    state(control).text = text;
}

void RecordingWindowView::repaintNow(ControlId control)
{
    note("repaintNow", control);
}

void RecordingWindowView::setShown(ControlId control, bool shown)
{
    note("setShown", control, asWord(shown));
    state(control).shown = shown;
}

void RecordingWindowView::setEnabled(ControlId control, bool enabled)
{
    note("setEnabled", control, asWord(enabled));
    state(control).enabled = enabled;
}

void RecordingWindowView::setTicked(ControlId checkBox, bool ticked)
{
    // A tick on anything other than a check box throws before anything is journalled or stored.
    if (MainWindowControls::of(checkBox).kind != ControlKind::CheckBox) {
        throw std::logic_error(std::string(nameOf(checkBox)) + " is no check box");
    }
    note("setTicked", checkBox, asWord(ticked));
    state(checkBox).ticked = ticked;
}

RecordingWindowView::ControlState& RecordingWindowView::list(ControlId control)
{
    // Every list query and list change goes through this check, so misuse throws logic_error.
    if (MainWindowControls::of(control).kind != ControlKind::DropDownList) {
        throw std::logic_error(std::string(nameOf(control)) + " is no list");
    }
    return state(control);
}

const RecordingWindowView::ControlState& RecordingWindowView::list(ControlId control) const
{
    // Reuses the non-const check; the state is only read on this path.
    return const_cast<RecordingWindowView*>(this)->list(control);
}

int RecordingWindowView::listCount(ControlId control) const
{
    return static_cast<int>(list(control).entries.size());
}

std::string RecordingWindowView::listEntry(ControlId control, int index) const
{
    // An index outside the entries throws out_of_range from at().
    return list(control).entries.at(static_cast<std::size_t>(index));
}

void RecordingWindowView::addListEntry(ControlId control, const std::string& text)
{
    note("addListEntry", control, text);
    list(control).entries.push_back(text);
}

void RecordingWindowView::setListEntry(ControlId control, int index, const std::string& text)
{
    note("setListEntry", control, std::to_string(index) + " " + text);
    // The journal line is written before the index is checked, so a failing call still leaves its
    // line.
    list(control).entries.at(static_cast<std::size_t>(index)) = text;
}

void RecordingWindowView::clearList(ControlId control)
{
    note("clearList", control);
    list(control).entries.clear();
    // Clearing also drops the selection, as a real list does when its entries go.
    list(control).selection = -1;
}

void RecordingWindowView::setListSelection(ControlId control, int index)
{
    note("setListSelection", control, std::to_string(index));
    ControlState& made = list(control);
    // As a list box does: an index outside the entries selects nothing.
    made.selection = index >= 0 && index < static_cast<int>(made.entries.size()) ? index : -1;
}

void RecordingWindowView::setPlace(ControlId control, const PixelRect& place)
{
    note("setPlace", control,
         std::to_string(place.left) + "," + std::to_string(place.top) + " " + std::to_string(place.width) +
             "x" + std::to_string(place.height));
    state(control).place = place;
}

void RecordingWindowView::placePreview(const PixelRect& area, const PreviewDrawing& drawing)
{
    // The line has no control name because the preview has no entry of its own in note's format;
    // it gives the area and both drawing flags.
    journal_.push_back("placePreview " + std::to_string(area.left) + "," + std::to_string(area.top) + " " +
                       std::to_string(area.width) + "x" + std::to_string(area.height) +
                       " stretch=" + asWord(drawing.stretch) + " centred=" + asWord(drawing.centred));
    previewArea_ = area;
    previewDrawing_ = drawing;
    // Keeps the capture control's stored place equal to the preview area, so queries of either
    // agree.
    state(ControlId::ezVidCap1).place = area;
}

void RecordingWindowView::showCentredAndPaint()
{
    journal_.push_back("show");
    windowShown_ = true;
    // The callback runs after the window is marked shown, so it sees the shown state.
    if (whenShown_) {
        whenShown_();
    }
}

void RecordingWindowView::runPendingEvents()
{
    journal_.push_back("runPendingEvents");
    // Pending events run only through the stored callback; without one, only the journal line is
    // written.
    if (pendingEvents_) {
        pendingEvents_();
    }
}

}  // namespace quintarn::testing

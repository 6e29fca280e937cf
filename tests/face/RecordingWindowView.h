#pragma once

#include "face/ControlId.h"
#include "face/WindowView.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace quintarn::testing {

// A window for the logic's tests: every control of MainWindowControls as plain state, starting as
// the table designs it, and a journal of every change the logic makes, in order ("setText Label2
// Timer Stopped", "setEnabled cmdCapture false", "show", "addListEntry cbDriver Webcam",
// "placePreview 149,110 640x480 stretch=false centred=true", "runPendingEvents"). Reads are not
// journalled. It keeps the WindowView's rules as the Qt window does (WindowViewContract checks
// both): adding list entries leaves the selection alone, clearing leaves none.
class RecordingWindowView final : public WindowView {
public:
    RecordingWindowView();

    // What a test sees.
    const std::vector<std::string>& journal() const { return journal_; }
    // The journal's lines that start with `prefix` (a change's name, say "setShown").
    std::vector<std::string> journalOf(const std::string& prefix) const;
    void clearJournal() { journal_.clear(); }
    bool windowShown() const { return windowShown_; }
    bool isEnabled(ControlId control) const { return state(control).enabled; }
    std::vector<std::string> listEntries(ControlId list) const { return state(list).entries; }
    PixelRect previewArea() const { return previewArea_; }
    PreviewDrawing previewDrawing() const { return previewDrawing_; }
    // Runs inside runPendingEvents, as the events that were pending.
    void setPendingEvents(std::function<void()> events) { pendingEvents_ = std::move(events); }
    // Runs when the window is shown.
    void setWhenShown(std::function<void()> hook) { whenShown_ = std::move(hook); }

    // What the test does as the toolkit or the user would.
    void resizeClient(PixelSize size) { clientSize_ = size; }

    // WindowView.
    std::string text(ControlId control) const override { return state(control).text; }
    void setText(ControlId control, const std::string& text) override;
    void repaintNow(ControlId control) override;
    bool isShown(ControlId control) const override { return state(control).shown; }
    void setShown(ControlId control, bool shown) override;
    void setEnabled(ControlId control, bool enabled) override;
    bool isTicked(ControlId checkBox) const override { return state(checkBox).ticked; }
    void setTicked(ControlId checkBox, bool ticked) override;
    int listCount(ControlId list) const override;
    std::string listEntry(ControlId list, int index) const override;
    void addListEntry(ControlId list, const std::string& text) override;
    void setListEntry(ControlId list, int index, const std::string& text) override;
    void clearList(ControlId list) override;
    int listSelection(ControlId list) const override { return state(list).selection; }
    void setListSelection(ControlId list, int index) override;
    PixelRect place(ControlId control) const override { return state(control).place; }
    void setPlace(ControlId control, const PixelRect& place) override;
    PixelSize clientSize() const override { return clientSize_; }
    void placePreview(const PixelRect& area, const PreviewDrawing& drawing) override;
    void showCentredAndPaint() override;
    WindowHandle nativeWindowHandle() override { return kHandle; }
    void runPendingEvents() override;

    static constexpr WindowHandle kHandle = 4242;

private:
    struct ControlState {
        std::string text;
        bool shown = true;
        bool enabled = true;
        bool ticked = false;
        PixelRect place;
        std::vector<std::string> entries;
        int selection = -1;
    };

    const ControlState& state(ControlId control) const
    {
        return controls_[static_cast<std::size_t>(control)];
    }
    ControlState& state(ControlId control) { return controls_[static_cast<std::size_t>(control)]; }
    // The list's state; a control that is no list is a fault of the logic's.
    ControlState& list(ControlId control);
    const ControlState& list(ControlId control) const;
    void note(const std::string& change, ControlId control, const std::string& detail = {});

    std::array<ControlState, kControlCount> controls_;
    std::vector<std::string> journal_;
    PixelSize clientSize_;
    PixelRect previewArea_;
    PreviewDrawing previewDrawing_;
    bool windowShown_ = false;
    std::function<void()> pendingEvents_;
    std::function<void()> whenShown_;
};

}  // namespace quintarn::testing

#pragma once

#include "base/win32/UniqueWindow.h"
#include "capture/PreviewSink.h"
#include "face/PixelRect.h"
#include "face/PreviewDrawing.h"
#include "face/PreviewMailbox.h"

#include <functional>
#include <memory>
#include <windows.h>

namespace quintarn {

// The capture control's area on the Win32 window (ezVidCap1): a child window that shows the live
// preview the control delivers. Where the area lies and how a picture is drawn in it are the
// logic's (PreviewPlacement); the area passes a click and the control's word that its size changed
// on.
//
// Pictures arrive on a streaming thread and reach the window's thread through a PreviewMailbox:
// only the newest is kept and one hand-over message is posted at a time; any paint takes the
// newest picture too. Until the first picture the area shows what lies behind it (the field's
// "No picture"); where a picture does not reach, the area is black.
class Win32PreviewArea final : public PreviewSink {
public:
    struct Callbacks {
        // Paints the parent's face behind the area into `dc` (the area's own device context).
        std::function<void(HDC dc)> paintBackdrop;
        // A left click in the area.
        std::function<void()> clicked;
        // The control changed its Width/Height by itself (AutoSize after a format change).
        std::function<void()> controlSizeChanged;
        // A picture shows where there was none, or none shows any more: the face around the area
        // changes (PreviewMailbox::Change::FirstPicture, Cleared).
        std::function<void()> pictureCameOrWent;
    };

    // Made shown at `place` of `parent`, with the control id `id`. Throws std::runtime_error when
    // the system refuses.
    Win32PreviewArea(HWND parent, int id, const PixelRect& place, Callbacks callbacks);
    ~Win32PreviewArea() override;
    Win32PreviewArea(const Win32PreviewArea&) = delete;
    Win32PreviewArea& operator=(const Win32PreviewArea&) = delete;

    // PreviewSink. presentFrame is called on a streaming thread.
    void presentFrame(std::shared_ptr<const PreviewImage> image) override;
    void previewAreaChanged() override;
    // Paints the newest picture now (WM_PAINT sent at once), for a control that holds the
    // window's thread.
    void drawNewestNow() override;

    // Takes this place on the parent and draws pictures so.
    void showAt(const PixelRect& area, const PreviewDrawing& drawing);

    HWND handle() const { return window_.get(); }
    // The picture on show (null before the first picture). Window thread only.
    const std::shared_ptr<const PreviewImage>& shownImage() const { return mailbox_.shown(); }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Window thread: takes the newest picture out of the mailbox; true when the area must repaint.
    bool adoptNewestPicture();
    void paint();

    PreviewMailbox mailbox_;
    PreviewDrawing drawing_;
    Callbacks callbacks_;
    UniqueWindow window_;
};

}  // namespace quintarn

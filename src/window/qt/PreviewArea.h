#pragma once

#include "capture/PreviewSink.h"
#include "face/PreviewDrawing.h"
#include "face/PreviewMailbox.h"

#include <QWidget>
#include <memory>

namespace quintarn {

// The capture control's area on the window (ezVidCap1): shows the live preview that the control
// delivers. Where the area lies and how a picture is drawn in it are the logic's
// (PreviewPlacement); the area passes a click and the control's word that its size changed on.
//
// Frames arrive on a streaming thread and reach the window's thread through a PreviewMailbox: only
// the newest is kept, one hand-over is posted at a time, and any paint takes the newest frame too,
// so the window's first paint already shows a picture that arrived before the event loop ran.
//
// Until the first picture the area paints nothing, so the field's "No picture" shows through;
// where a picture does not reach, the area is black.
class PreviewArea final : public QWidget, public PreviewSink {
    Q_OBJECT

public:
    explicit PreviewArea(QWidget* parent);
    ~PreviewArea() override;

    // PreviewSink. presentFrame is called on a streaming thread.
    void presentFrame(std::shared_ptr<const PreviewImage> image) override;
    void previewAreaChanged() override;
    // Paints the newest frame now (repaint), for a control that holds the window's thread.
    void drawNewestNow() override;

    // Takes this place on the parent and draws pictures so.
    void showAt(const QRect& area, const PreviewDrawing& drawing);

    // The picture on show (null before the first frame). Window thread only.
    std::shared_ptr<const PreviewImage> shownImage() const { return mailbox_.shown(); }
    // Paints that showed a picture of the device.
    int picturePaintCount() const { return picturePaintCount_; }

signals:
    // Once, when a frame of the device was first painted.
    void firstFramePainted();
    // A left click in the area.
    void clicked();
    // The control changed its Width/Height by itself (AutoSize after a format change).
    void controlSizeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Window thread: takes the newest frame out of the mailbox and schedules a repaint.
    void takeNewestFrame();
    // Window thread: makes the mailbox's frame, if any and drawable, the one shown. True if so.
    bool adoptNewestFrame();

    PreviewMailbox mailbox_;
    PreviewDrawing drawing_;
    int picturePaintCount_ = 0;
};

}  // namespace quintarn

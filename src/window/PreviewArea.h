#pragma once

#include "capture/CaptureControl.h"
#include "capture/PreviewSink.h"

#include <QWidget>
#include <memory>
#include <mutex>

namespace quintarn {

// The capture control's area on the window (ezVidCap1): shows the live preview that the control
// delivers and forwards a click to the control (a click in the preview ends a running capture).
//
// The area never leaves the dark field painted for the picture: it takes the control's Width x
// Height where that fits the field and, where it does not, that size scaled down with its aspect
// kept. With AutoCenter it sits in the middle of the field, without at the field's top-left.
//
// Frames arrive on a streaming thread. Only the newest one is kept: the streaming thread swaps it
// into a mailbox under a short lock and, if none is pending yet, posts one hand-over to the
// window's thread; a slow window so skips frames instead of queueing them. The thread never waits
// for the window. Any paint takes the mailbox's frame too, so the window's first paint already
// shows a picture that arrived before the event loop ran.
//
// Drawing follows the control's settings: StretchPreview scales the picture to the area;
// otherwise it is drawn pixel for pixel (a picture larger than the area scaled down, its aspect
// kept), centred in the area with AutoCenter and at the top-left corner without. Until the first
// picture the area paints nothing, so the field's "No picture" shows through. AutoSize is the
// control's affair: it changes Width/Height to the video's size and says so through
// previewAreaChanged().
class PreviewArea final : public QWidget, public PreviewSink {
    Q_OBJECT

public:
    // `field`: where pictures may show on the parent, in its pixels.
    PreviewArea(CaptureControl& ezVidCap1, QRect field, QWidget* parent);
    ~PreviewArea() override;

    // PreviewSink. presentFrame is called on a streaming thread.
    void presentFrame(std::shared_ptr<const PreviewImage> image) override;
    void previewAreaChanged() override;

    // Where the area lies in a field for a control of `controlSize`.
    static QRect placeInField(QSize controlSize, const QRect& field, bool autoCenter);

    // Reads the control's size and drawing settings again: after the window or a dialog changed one.
    void followControl();

    // The picture on show (null before the first frame). Window thread only.
    std::shared_ptr<const PreviewImage> shownImage() const { return shown_; }
    // Paints that showed a picture of the device.
    int picturePaintCount() const { return picturePaintCount_; }

signals:
    // Once, when a frame of the device was first painted.
    void firstFramePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Window thread: takes the newest frame out of the mailbox and schedules a repaint.
    void takeNewestFrame();
    // Window thread: makes the mailbox's frame, if any and drawable, the one shown. True if so.
    bool adoptNewestFrame();

    CaptureControl& ezVidCap1_;
    QRect field_;

    std::mutex mailboxMutex_;
    std::shared_ptr<const PreviewImage> mailbox_;  // guarded by mailboxMutex_
    bool handOverPosted_ = false;                  // guarded by mailboxMutex_

    std::shared_ptr<const PreviewImage> shown_;
    bool clearRequested_ = false;  // guarded by mailboxMutex_: a null picture was presented
    bool stretchPreview_ = false;
    bool autoCenter_ = true;
    int picturePaintCount_ = 0;
};

}  // namespace quintarn

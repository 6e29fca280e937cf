#include "reelkiln/QueuedEncodingObserver.h"

#include "reelkiln/ReelkilnWindow.h"

#include <QMetaObject>

namespace quintarn::reelkiln {

void QueuedEncodingObserver::framesChosen(const FrameSelection& selection)
{
    QMetaObject::invokeMethod(
        &window_, [window = &window_, selection] { window->showSelection(selection); }, Qt::QueuedConnection);
}

void QueuedEncodingObserver::encodingStarted(int frameCount, int width, int height,
                                             const std::filesystem::path& video)
{
    QMetaObject::invokeMethod(
        &window_,
        [window = &window_, frameCount, width, height, video] {
            window->showStarted(frameCount, width, height, video);
        },
        Qt::QueuedConnection);
}

void QueuedEncodingObserver::progressed(const EncodingProgress& progress)
{
    QMetaObject::invokeMethod(
        &window_, [window = &window_, progress] { window->showProgress(progress); }, Qt::QueuedConnection);
}

void QueuedEncodingObserver::noticed(const std::string& notice)
{
    QMetaObject::invokeMethod(
        &window_, [window = &window_, text = QString::fromStdString(notice)] { window->showNotice(text); },
        Qt::QueuedConnection);
}

}  // namespace quintarn::reelkiln

#include "app/TerminationClosesWindow.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace quintarn {

TerminationClosesWindow::TerminationClosesWindow() : signals_([this](int) { requestClose(); }) {}

void TerminationClosesWindow::closeOnSignal(QWidget* window)
{
    {
        const std::lock_guard lock(mutex_);
        window_ = window;
    }
    // A signal received before, while there was no window to close.
    if (received()) {
        requestClose();
    }
}

void TerminationClosesWindow::requestClose()
{
    const std::lock_guard lock(mutex_);
    if (window_.isNull()) {
        return;
    }
    // Queued to the window's thread: runs once the event in hand (a save, a timer's tick) is done.
    QMetaObject::invokeMethod(
        window_.data(),
        [window = window_] {
            if (!window.isNull()) {
                window->close();
            }
            // A box open over the window runs a loop of its own; this ends that one too.
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

}  // namespace quintarn
